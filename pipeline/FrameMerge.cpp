/*
 * Gathers the copies of one transmission into groups and hands on one merged frame per group.
 * Frame stores each copy, Join picks the open group a timed copy fits best, HandOn emits groups
 * from the front of the deque once they are closed or their window has passed, and Emit votes on
 * each field of FrameFormat::Fields() across the group's copies. The deque stays in the order of
 * each group's first copy, so only its front is checked; handedOn_ numbers the merged frames and
 * is reset on Restarted.
 */
#include "pipeline/FrameMerge.h"

#include "frame/ChannelTable.h"
#include "frame/FrameFormat.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace {

// Field positions are 1-based, hence first - 1: a field with first 3 and width 2 is characters 2
// and 3 of the text.
QStringView FieldText(const QString& text, const FrameFormat::Field& field) {
    return QStringView(text).mid(field.first - 1, field.width);
}

// Only the fields are compared, the marker included; characters outside every field never count.
int DifferentFields(const QString& a, const QString& b) {
    int different = 0;
    for (const FrameFormat::Field& field : FrameFormat::Fields())
        if (FieldText(a, field) != FieldText(b, field)) ++different;
    return different;
}

// The mean confidence of the characters of `field`, 0.5 for each one the
// reading had none for.
double FieldConfidence(const std::vector<float>& confidence, const FrameFormat::Field& field) {
    // Width 4 with confidence for its first two characters only, 0.9 and 0.7, gives (0.9 + 0.7 +
    // 0.5 + 0.5) / 4 = 0.65.
    double sum = 0;
    for (int i = field.first - 1; i < field.first - 1 + field.width; ++i)
        sum +=
            static_cast<std::size_t>(i) < confidence.size() ? confidence[static_cast<std::size_t>(i)] : 0.5;
    return sum / field.width;
}

// The distinct non-empty texts of `texts` in their order, joined by "+".
QString JoinDistinct(const QStringList& texts) {
    // {"A", "", "B", "A"} gives "A+B".
    QStringList distinct;
    for (const QString& text : texts)
        if (!text.isEmpty() && !distinct.contains(text)) distinct << text;
    return distinct.join(u'+');
}

}  // namespace

FrameMerge::FrameMerge(FrameSink& next) : next_(next) {}

QString FrameMerge::FieldName(std::size_t field) {
    const FrameFormat::Field& f = FrameFormat::Fields()[field];
    // A channel fills the field where its number or its text matches the field's, each checked
    // only when the field has one.
    for (const ChannelTable::Channel& channel : ChannelTable::kChannels) {
        if ((f.number && channel.number == f.number) || (f.text && channel.text == f.text))
            return QString::fromLatin1(channel.csvColumn.data(),
                                       static_cast<qsizetype>(channel.csvColumn.size()));
    }
    return QStringLiteral("field%1").arg(field + 1);
}

void FrameMerge::Frame(const FrameRecord& frame) {
    // The copy keeps its own text, confidence, source and station, since the group holds it past
    // this call.
    Copy copy{frame.text.toString(),
              frame.origin,
              {frame.confidence.begin(), frame.confidence.end()},
              frame.source.toString(),
              frame.station.toString()};
    if (!copy.origin.time.isValid()) {
        // Everything before it has had its chance: the frames with a time
        // come first.
        for (Group& group : groups_) group.closed = true;
        // Closed at once, it takes no later copy; with every group closed, HandOn emits them all,
        // this one last.
        groups_.push_back({{std::move(copy)}, true});
        HandOn({});
        return;
    }
    HandOn(copy.origin.time);
    if (Group* group = Join(copy)) group->copies.push_back(std::move(copy));
    else groups_.push_back({{std::move(copy)}, false});
}

FrameMerge::Group* FrameMerge::Join(const Copy& copy) {
    Group* best = nullptr;
    // Only a difference of at most kMaxDifferentFields beats this start, and the strict < below
    // keeps the earliest group on a tie.
    int bestDifferent = kMaxDifferentFields + 1;
    for (Group& group : groups_) {
        if (group.closed) continue;
        const Copy& first = group.copies.front();
        // Measured from the group's first copy, either way: copies exactly kWindowMs apart still
        // join.
        if (std::abs(first.origin.time.msecsTo(copy.origin.time)) > kWindowMs) continue;
        const bool sameReceiver =
            std::any_of(group.copies.begin(), group.copies.end(), [&](const Copy& other) {
                return other.station == copy.station && other.source == copy.source;
            });
        if (sameReceiver) continue;
        const int different = DifferentFields(first.text, copy.text);
        if (different < bestDifferent) {
            best = &group;
            bestDifferent = different;
        }
    }
    return best;
}

void FrameMerge::HandOn(const QDateTime& time) {
    while (!groups_.empty()) {
        Group& group = groups_.front();
        const bool ended =
            group.closed || (time.isValid() && group.copies.front().origin.time.msecsTo(time) > kWindowMs);
        if (!ended) break;
        Emit(group);
        groups_.pop_front();
    }
}

void FrameMerge::Restarted(Restart restart) {
    // Every group goes on before the restart does, and numbering starts again at 1 after it.
    Finish();
    handedOn_ = 0;
    next_.Restarted(restart);
}

void FrameMerge::Finish() {
    for (Group& group : groups_) group.closed = true;
    HandOn({});
}

void FrameMerge::Emit(Group& group) {
    std::vector<Copy>& copies = group.copies;
    // Stable, so copies with equal times keep their arrival order, which the tie-break on the
    // earliest copy relies on.
    std::stable_sort(copies.begin(), copies.end(),
                     [](const Copy& a, const Copy& b) { return a.origin.time < b.origin.time; });
    // A copy whose confidence is not one value per character leaves the merged reading with no
    // confidence at all.
    const bool allConfident = std::all_of(copies.begin(), copies.end(), [](const Copy& copy) {
        return copy.confidence.size() == static_cast<std::size_t>(copy.text.size());
    });
    QString text;
    std::vector<float> confidence;
    QStringList disputed;
    const auto fields = FrameFormat::Fields();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const FrameFormat::Field& field = fields[f];
        std::size_t winner = 0;
        qsizetype winnerVotes = 0;
        double winnerConfidence = 0;
        bool agreed = true;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const QStringView value = FieldText(copies[i].text, field);
            const auto votes = std::count_if(copies.begin(), copies.end(), [&](const Copy& other) {
                return FieldText(other.text, field) == value;
            });
            agreed = agreed && votes == static_cast<qsizetype>(copies.size());
            const double sure = FieldConfidence(copies[i].confidence, field);
            // The first copy always leads (its votes are at least 1); a later one wins with more
            // votes, or equal votes and strictly higher confidence. With "12", "12", "13" the
            // first copy wins unless the second is surer of its "12".
            if (votes > winnerVotes || (votes == winnerVotes && sure > winnerConfidence)) {
                winner = i;
                winnerVotes = votes;
                winnerConfidence = sure;
            }
        }
        // The merged text is built from the fields alone, in the order of Fields().
        text += FieldText(copies[winner].text, field);
        if (allConfident) {
            const auto from = copies[winner].confidence.begin() + (field.first - 1);
            confidence.insert(confidence.end(), from, from + FieldText(copies[winner].text, field).size());
        }
        // Disputed when some copy's value is not shared by every copy.
        if (!agreed) disputed << FieldName(f);
    }
    QStringList stations;
    QStringList sources;
    for (const Copy& copy : copies) {
        stations << copy.station;
        sources << copy.source;
    }
    const QString station = JoinDistinct(stations);
    const QString source = JoinDistinct(sources);
    const QString disputedFields = disputed.join(u' ');
    // The first merged frame handed on gets 1; line and time are the earliest copy's after the
    // sort.
    const FrameOrigin origin{++handedOn_, copies.front().origin.line, copies.front().origin.time};
    next_.Frame({text, origin, confidence, source, station, static_cast<int>(copies.size()), disputedFields});
}
