#include "frame/StatusTexts.h"

#include "frame/HexValue.h"

namespace StatusTable {
namespace {

constexpr Case kPower[] = {{0x0001, u"ON"}, {0x0000, u"OFF"}};
constexpr Case kProtocol[] = {{0x0002, u"SRLL"}, {0x0000, u"AX.25"}};
constexpr Case kMode[] = {{0x0004, u"NO MONITOR"}, {0x0000, u"TNC MONITOR"}};
constexpr Case kMemory[] = {{0x0010, u"READ"}, {0x0008, u"WRITE"}, {0x0000, u"NO ACCESS"}};
// Bits 5 to 7 together pick one of eight intervals.
constexpr Case kInterval[] = {
    {0x0000, u"2 sec"},  {0x0020, u"3 sec"},  {0x0040, u"5 sec"},  {0x0060, u"10 sec"},
    {0x0080, u"15 sec"}, {0x00A0, u"20 sec"}, {0x00C0, u"25 sec"}, {0x00E0, u"30 sec"},
};
constexpr Case kSensor[] = {{0x0100, u"COMPLETE"}, {0x0000, u"ACQUIRING"}};
constexpr Case kAntenna[] = {{0x0200, u"COMPLETE"}, {0x0000, u"NOT EXPANDED"}};
constexpr Case kPaddle[] = {{0x0400, u"COMPLETE"}, {0x0000, u"NOT YET"}};
constexpr Case kSunPower[] = {{0x0800, u"ON"}, {0x0000, u"OFF"}};
constexpr Case kSunMode[] = {{0x1000, u"AUTO"}, {0x0000, u"MANUAL"}};
constexpr Case kSunThreshold[] = {{0x2000, u"1"}, {0x0000, u"0"}};

// A masked word can only hold bits of the item's mask, so a case value with bits outside its mask
// could never match.
constexpr Item kItems[kCount] = {
    {u"FM Transmitter Power", 0x0001, kPower, "fm_transmitter_power"},
    {u"Protocol   ", 0x0002, kProtocol, "protocol"},
    {u"Operation Mode", 0x0004, kMode, "operation_mode"},
    {u"Memory Status", 0x0018, kMemory, "memory_status"},
    {u"Packet Interval", 0x00E0, kInterval, "packet_interval"},
    {u"Sensor Flag", 0x0100, kSensor, "sensor_flag"},
    {u"Antenna Flag", 0x0200, kAntenna, "antenna_flag"},
    {u"Paddle Flag", 0x0400, kPaddle, "paddle_flag"},
    {u"Sun Sensor Power Flag", 0x0800, kSunPower, "sun_sensor_power"},
    {u"Sun Sensor Mode", 0x1000, kSunMode, "sun_sensor_mode"},
    {u"Sun Sensor Threshold", 0x2000, kSunThreshold, "sun_sensor_threshold"},
};

}  // namespace

std::span<const Item> Items() { return kItems; }

}  // namespace StatusTable

std::array<QString, StatusTable::kCount> StatusTexts(QStringView statusWord) {
    // One reading serves all items; the masks lie in bits 0..13, so a word
    // read as negative ("F012" is -4078) still selects the bits its digits show.
    const std::int32_t word = HexValue(statusWord);
    std::array<QString, StatusTable::kCount> texts;
    for (int j = 0; j < StatusTable::kCount; ++j) {
        const StatusTable::Item& item = StatusTable::Items()[static_cast<std::size_t>(j)];
        QStringView text = StatusTable::kFallback;
        for (const StatusTable::Case& c : item.cases) {
            // For "F012" (read as -4078, bits 0xFFFFF012), Protocol masks to 0x0002 and gives
            // SRLL, Memory Status masks to 0x0010 and gives READ, and Packet Interval masks to
            // 0x0000 and gives "2 sec".
            if ((word & item.mask) == c.value) {
                text = c.text;
                break;
            }
        }
        texts[static_cast<std::size_t>(j)] = text.toString();
    }
    return texts;
}
