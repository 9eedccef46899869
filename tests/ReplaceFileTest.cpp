// The info file's writer, on disk: names of every legal length, a file the
// user protected left alone, links replaced and never written through, and a
// folder that takes no new file. Every case compares the whole folder before
// and after: modes, bytes and link targets, so a leftover temporary file, a
// written-through link or a changed protection shows.
//
// Permission checks do not apply to root, and the tests run as root in CI. The
// cases that need them run as a plain user: in a child process that has
// dropped to nobody when the tests run as root, in this process otherwise.
#include "platform/ReplaceFile.h"

#include "platform/FileReplacement.h"

#include "tests/support/QtPrinters.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <map>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

// The start of a real report block: what the window writes for the frame
// "zorv 9c c4 50 a3 b2 øøøø 1a2c 80 00 5e 60".
const QByteArray kReport = "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\r\n" + QByteArray(75, '-') +
                           "\r\nRX S-Meter            : 1.98 V    |  FM Transmitter Power  : OFF\r\n";
const QByteArray kOld = "ZORV 12 34 56 78 9A BCDE F012 34 56 78 9A\r\n";

bool IsRoot() { return ::geteuid() == 0; }

QString Reason(int error) { return error ? QString::fromLocal8Bit(std::strerror(error)) : QString(); }

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QByteArray Describe(mode_t mode, const QByteArray& bytes) {
    return "file " + QByteArray::number(mode, 8) + ' ' + bytes;
}

// Every entry below `base`, hidden ones and links included: a folder with its
// mode, a link with its target, a file with its mode and bytes.
std::map<QString, QByteArray> Snapshot(const QString& base) {
    std::map<QString, QByteArray> entries;
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        QByteArray state = "<unreadable>";
        if (::lstat(name.constData(), &st) == 0) {
            const mode_t mode = st.st_mode & 07777;
            if (S_ISLNK(st.st_mode)) {
                state = "link -> " + QFile::encodeName(QFile::symLinkTarget(path));
            } else if (S_ISDIR(st.st_mode)) {
                state = "folder " + QByteArray::number(mode, 8);
            } else if (!S_ISREG(st.st_mode)) {
                // A device, a named pipe or a socket: opened, a pipe would
                // wait for a writer.
                state = "node " + QByteArray::number(st.st_mode, 8) + ' ' + QByteArray::number(st.st_rdev);
            } else {
                QFile file(path);
                state = Describe(mode, file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
            }
        }
        entries[QDir(base).relativeFilePath(path)] = state;
    }
    return entries;
}

// Runs ReplaceFile as a user the permission checks apply to: this process when
// it is not root, otherwise a child process that has dropped to nobody. With a
// `fileSizeLimit`, writes past that many bytes stop short.
QString ReplaceAsPlainUser(const QString& path, const QByteArray& contents,
                           rlim_t fileSizeLimit = RLIM_INFINITY) {
    if (!IsRoot()) {
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit limited = before;
        limited.rlim_cur = fileSizeLimit;
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limited);
        const QString reason = ReplaceFile(path, contents);
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
        return reason;
    }
    int fds[2];
    if (::pipe(fds) != 0) return QStringLiteral("<no pipe>");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlimit limited{fileSizeLimit, fileSizeLimit};
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR ||
            ::setrlimit(RLIMIT_FSIZE, &limited) != 0)
            ::_exit(3);
        const QByteArray reason = ReplaceFile(path, contents).toUtf8();
        const bool sent =
            ::write(fds[1], reason.constData(), static_cast<size_t>(reason.size())) == reason.size();
        ::_exit(sent ? 0 : 4);
    }
    ::close(fds[1]);
    QByteArray reason;
    char buffer[256];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) reason.append(buffer, got);
        else if (errno != EINTR) break;
    }
    ::close(fds[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with status " << status;
    return QString::fromUtf8(reason);
}

// Builds a case's files below the test folder, owned by the user the case
// writes as.
class Maker {
public:
    Maker(QString base, bool plainUser) : base_(std::move(base)), plainUser_(plainUser) {}

    void File(const QString& name, const QByteArray& bytes, mode_t mode) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_EQ(::chmod(Encoded(name).constData(), mode), 0);
        Own(name);
    }
    void SymbolicLink(const QString& name, const QString& target) const {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), Encoded(name).constData()), 0);
        Own(name);
    }
    void HardLink(const QString& name, const QString& existing) const {
        ASSERT_EQ(::link(Encoded(existing).constData(), Encoded(name).constData()), 0);
    }
    void Folder(const QString& name, mode_t mode) const {
        ASSERT_EQ(::mkdir(Encoded(name).constData(), mode), 0);
        ASSERT_EQ(::chmod(Encoded(name).constData(), mode), 0);
        Own(name);
    }
    void Own(const QString& name) const {
        if (plainUser_ && IsRoot()) {
            ASSERT_EQ(::lchown(Encoded(name).constData(), kNobody, kNobody), 0) << std::strerror(errno);
        }
    }
    QString Path(const QString& name) const { return base_ + u'/' + name; }

private:
    QByteArray Encoded(const QString& name) const { return QFile::encodeName(Path(name)); }
    QString base_;
    bool plainUser_;
};

enum class NewMode { Kept, Fresh };
enum class Folder { Open, Locked };
enum class User { This, Plain };

struct WriteCase {
    const char* name;
    // The info file, relative to the test folder; it lies in "box".
    QString info;
    // Fills "box" (and the test folder beside it) before the write.
    std::function<void(const Maker&)> make;
    Folder folder;
    User user;
    // 0 when the write must succeed, else the errno of the reason it gives.
    int error;
    // The mode of the written file: the one it had, or a new file's.
    NewMode mode = NewMode::Kept;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

const QString kInfo = QStringLiteral("box/pass1.info");

// Names whose length in bytes is `bytes`, the longest a folder entry may have
// being 255; `unit` repeats up to ".info".
QString NameOfBytes(int bytes, const QString& unit) {
    const int unitBytes = static_cast<int>(unit.toUtf8().size());
    return QStringLiteral("box/") + unit.repeated((bytes - 5) / unitBytes) + QStringLiteral(".info");
}

const WriteCase kCases[] = {
    // Long names: the temporary file must fit beside them.
    {"Name248Bytes", NameOfBytes(248, "p"), [](const Maker&) {}, Folder::Open, User::This, 0, NewMode::Fresh},
    {"Name255Bytes", NameOfBytes(255, "p"), [](const Maker&) {}, Folder::Open, User::This, 0, NewMode::Fresh},
    {"Name255BytesOfUtf8", NameOfBytes(255, u"\u00FC"_qs), [](const Maker&) {}, Folder::Open, User::This, 0,
     NewMode::Fresh},
    {"Name255BytesReplacingAFile", NameOfBytes(255, "p"),
     [](const Maker& m) { m.File(NameOfBytes(255, "p"), kOld.repeated(40), 0640); }, Folder::Open, User::This,
     0},

    // A file the user protected is not replaced, whoever the user is.
    {"ProtectedFile0444", kInfo, [](const Maker& m) { m.File(kInfo, kOld, 0444); }, Folder::Open, User::This,
     EACCES},
    {"ProtectedFile0400", kInfo, [](const Maker& m) { m.File(kInfo, kOld, 0400); }, Folder::Open, User::This,
     EACCES},
    {"ProtectedFile0555", kInfo, [](const Maker& m) { m.File(kInfo, kOld, 0555); }, Folder::Open, User::This,
     EACCES},
    {"ProtectedFile0444AsPlainUser", kInfo, [](const Maker& m) { m.File(kInfo, kOld, 0444); }, Folder::Open,
     User::Plain, EACCES},
    {"WritableFile0640KeepsItsMode", kInfo, [](const Maker& m) { m.File(kInfo, kOld.repeated(40), 0640); },
     Folder::Open, User::This, 0},

    // A link is replaced by a new file; what it points at is never written.
    // The new file does not take the protection of a file it never was.
    {"SymbolicLinkToProtectedFile", kInfo,
     [](const Maker& m) {
         m.File("real.info", kOld, 0444);
         m.SymbolicLink(kInfo, "../real.info");
     },
     Folder::Open, User::This, 0, NewMode::Fresh},
    {"SymbolicLinkToWritableFile", kInfo,
     [](const Maker& m) {
         m.File("real.info", kOld, 0600);
         m.SymbolicLink(kInfo, "../real.info");
     },
     Folder::Open, User::This, 0, NewMode::Fresh},
    {"HardLink", kInfo,
     [](const Maker& m) {
         m.File("real.info", kOld, 0644);
         m.HardLink(kInfo, "real.info");
     },
     Folder::Open, User::This, 0},

    // A folder without write permission: a writable plain file is written in
    // place, anything else fails and stays as it was.
    {"LockedFolderFileLongerBefore", kInfo, [](const Maker& m) { m.File(kInfo, kOld.repeated(40), 0644); },
     Folder::Locked, User::Plain, 0},
    {"LockedFolderFileShorterBefore", kInfo, [](const Maker& m) { m.File(kInfo, "ZORV\r\n", 0620); },
     Folder::Locked, User::Plain, 0},
    {"LockedFolderNoFile", kInfo, [](const Maker&) {}, Folder::Locked, User::Plain, EACCES},
    {"LockedFolderProtectedFile", kInfo, [](const Maker& m) { m.File(kInfo, kOld, 0444); }, Folder::Locked,
     User::Plain, EACCES},
    {"LockedFolderSymbolicLink", kInfo,
     [](const Maker& m) {
         m.File("real.info", kOld, 0644);
         m.SymbolicLink(kInfo, "../real.info");
     },
     Folder::Locked, User::Plain, EACCES},
    {"LockedFolderHardLink", kInfo,
     [](const Maker& m) {
         m.File("real.info", kOld, 0644);
         m.HardLink(kInfo, "real.info");
     },
     Folder::Locked, User::Plain, EACCES},
};

class ReplaceFileInFolder : public testing::Test {
protected:
    void TearDown() override {
        // Lets the folder be removed when the tests do not run as root.
        ::chmod(QFile::encodeName(dir_.filePath("box")).constData(), 0755);
    }
    QTemporaryDir dir_;
};

class ReplaceFileTest : public ReplaceFileInFolder, public testing::WithParamInterface<WriteCase> {};

TEST_P(ReplaceFileTest, WritesWholeOrLeavesEverythingAsItWas) {
    const WriteCase& c = GetParam();
    ASSERT_TRUE(dir_.isValid());
    // The plain user must be able to reach the box.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    const Maker maker(dir_.path(), c.user == User::Plain);
    maker.Folder("box", 0755);
    c.make(maker);
    if (c.folder == Folder::Locked) {
        ASSERT_EQ(::chmod(QFile::encodeName(maker.Path("box")).constData(), 0555), 0);
    }
    if (HasFatalFailure()) return;

    const QString info = maker.Path(c.info);
    const QByteArray infoName = QFile::encodeName(info);
    struct stat old {};
    const bool wasFile = ::lstat(infoName.constData(), &old) == 0 && S_ISREG(old.st_mode);
    const auto before = Snapshot(dir_.path());
    const QString reason =
        c.user == User::Plain ? ReplaceAsPlainUser(info, kReport) : ReplaceFile(info, kReport);
    EXPECT_EQ(reason.toStdString(), Reason(c.error).toStdString());

    auto expected = before;
    if (!c.error) {
        ASSERT_TRUE(c.mode == NewMode::Fresh || wasFile);
        expected[c.info] = Describe(c.mode == NewMode::Kept ? old.st_mode & 07777 : NewFileMode(), kReport);
        struct stat now {};
        ASSERT_EQ(::lstat(infoName.constData(), &now), 0);
        EXPECT_TRUE(S_ISREG(now.st_mode));
        EXPECT_EQ(now.st_nlink, 1u) << "the written file shares its bytes with another name";
    }
    EXPECT_EQ(Snapshot(dir_.path()), expected);
}

// In place, a write that stops short (here at the file size limit) is a
// failure, and the file gets back its old bytes and its old length.
TEST_F(ReplaceFileInFolder, ShortWriteInPlaceLeavesTheOldFile) {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    const Maker maker(dir_.path(), true);
    maker.Folder("box", 0755);
    maker.File(kInfo, kOld, 0644);
    ASSERT_EQ(::chmod(QFile::encodeName(maker.Path("box")).constData(), 0555), 0);
    if (HasFatalFailure()) return;
    ASSERT_LT(kOld.size(), 64);
    ASSERT_GT(kReport.size(), 64);

    const auto before = Snapshot(dir_.path());
    const QString reason = ReplaceAsPlainUser(maker.Path(kInfo), kReport, 64);
    // The reserved room tells a size limit from a full disk where the file
    // system can reserve; elsewhere the reason is a full disk.
    EXPECT_TRUE(reason == Reason(EFBIG) || reason == Reason(ENOSPC)) << reason.toStdString();
    EXPECT_EQ(Snapshot(dir_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnchangedCase {
    const char* name;
    std::function<void(const Maker&)> make;
    // 0 when the write must succeed, else the errno of the reason it gives.
    int error;
    // True when the file at kInfo must stay the very file it was.
    bool kept;
};

void PrintTo(const UnchangedCase& c, std::ostream* os) { *os << c.name; }

const UnchangedCase kUnchangedCases[] = {
    {"SameBytesKept", [](const Maker& m) { m.File(kInfo, kReport, 0640); }, 0, true},
    {"OtherBytesReplaced", [](const Maker& m) { m.File(kInfo, kOld, 0640); }, 0, false},
    {"LongerFileReplaced", [](const Maker& m) { m.File(kInfo, kReport + "\r\n", 0640); }, 0, false},
    {"ProtectedSameBytesReported", [](const Maker& m) { m.File(kInfo, kReport, 0444); }, EACCES, true},
    {"HardLinkSameBytesReplaced",
     [](const Maker& m) {
         m.File("real.info", kReport, 0644);
         m.HardLink(kInfo, "real.info");
     },
     0, false},
    {"SymbolicLinkToSameBytesReplaced",
     [](const Maker& m) {
         m.File("real.info", kReport, 0644);
         m.SymbolicLink(kInfo, "../real.info");
     },
     0, false},
};

class ReplaceFileIfChangedTest : public ReplaceFileInFolder,
                                 public testing::WithParamInterface<UnchangedCase> {};

// A file that already is what the replacement would make stays that file;
// anything else goes the way of ReplaceFile, which the cases above check.
TEST_P(ReplaceFileIfChangedTest, LeavesOnlyAFileThatAlreadyHoldsTheBytes) {
    const UnchangedCase& c = GetParam();
    ASSERT_TRUE(dir_.isValid());
    const Maker maker(dir_.path(), false);
    maker.Folder("box", 0755);
    c.make(maker);
    if (HasFatalFailure()) return;

    const QByteArray infoName = QFile::encodeName(maker.Path(kInfo));
    struct stat old {};
    ASSERT_EQ(::lstat(infoName.constData(), &old), 0);
    const auto before = Snapshot(dir_.path());
    EXPECT_EQ(ReplaceFileIfChanged(maker.Path(kInfo), kReport).toStdString(), Reason(c.error).toStdString());

    struct stat now {};
    ASSERT_EQ(::lstat(infoName.constData(), &now), 0);
    EXPECT_EQ(now.st_ino == old.st_ino, c.kept);
    if (c.error) {
        EXPECT_EQ(Snapshot(dir_.path()), before);
    } else {
        EXPECT_TRUE(S_ISREG(now.st_mode));
        EXPECT_EQ(now.st_nlink, 1u);
        QFile file(maker.Path(kInfo));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kReport);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileIfChangedTest, testing::ValuesIn(kUnchangedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Something at the path that is no regular file and no link: a device, a
// named pipe, a socket or a folder. Every writer refuses it, and it stays the
// node it was, with no temporary file left beside it.
struct NodeCase {
    const char* name;
    // Makes the node at the path; false when this user cannot (a device
    // takes root).
    std::function<bool(const QByteArray& path)> make;
    const char* reason;
};

void PrintTo(const NodeCase& c, std::ostream* os) { *os << c.name; }

bool MakeSocket(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);  // the socket's name stays in the folder
    return bound;
}

const NodeCase kNodeCases[] = {
    {"NamedPipe", [](const QByteArray& path) { return ::mkfifo(path.constData(), 0644) == 0; },
     "Is a named pipe, not a regular file"},
    {"Socket", MakeSocket, "Is a socket, not a regular file"},
    // The numbers of /dev/full and of the first loop device; the nodes are
    // never opened.
    {"CharacterDevice",
     [](const QByteArray& path) { return ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 7)) == 0; },
     "Is a character device, not a regular file"},
    {"BlockDevice",
     [](const QByteArray& path) { return ::mknod(path.constData(), S_IFBLK | 0660, makedev(7, 0)) == 0; },
     "Is a block device, not a regular file"},
    {"Folder", [](const QByteArray& path) { return ::mkdir(path.constData(), 0755) == 0; }, nullptr},
};

class ReplaceFileNodeTest : public ReplaceFileInFolder, public testing::WithParamInterface<NodeCase> {};

TEST_P(ReplaceFileNodeTest, IsRefusedAndStays) {
    const NodeCase& c = GetParam();
    ASSERT_TRUE(dir_.isValid());
    const QString path = dir_.filePath(QStringLiteral("frames.xlsx"));
    if (!c.make(QFile::encodeName(path))) {
        GTEST_SKIP() << "this user cannot make the node: " << std::strerror(errno);
    }
    const std::string reason = c.reason ? c.reason : Reason(EISDIR).toStdString();
    const auto before = Snapshot(dir_.path());
    EXPECT_EQ(ReplaceRefused(path).toStdString(), reason);

    EXPECT_EQ(ReplaceFile(path, kReport).toStdString(), reason);
    EXPECT_EQ(Snapshot(dir_.path()), before);
    EXPECT_EQ(ReplaceFileIfChanged(path, kReport).toStdString(), reason);
    EXPECT_EQ(Snapshot(dir_.path()), before);
    {
        // The writer of the workbooks and the audio logs: the file is made,
        // but not put in place.
        FileReplacement replacement(path);
        ASSERT_EQ(replacement.Error(), "");
        QFile written(replacement.WritePath());
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(kReport) == kReport.size());
        written.close();
        EXPECT_EQ(replacement.Commit().toStdString(), reason);
    }
    EXPECT_EQ(Snapshot(dir_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileNodeTest, testing::ValuesIn(kNodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
