/*
 * Maps a channel index, in ChannelTable's order, to the number the chart plots: the two text
 * channels, 5 and 6, go through DecimalReading, and any index outside 0..10 gives 0.0.
 */
#include "presentation/ChannelPlotValue.h"

#include "presentation/DecimalReading.h"

double ChannelPlotValue(const tBeacon& beacon, int channel) {
    switch (channel) {
    case 0: return beacon.SMeter;
    case 1: return beacon.BatteryVoltage;
    case 2: return beacon.BatteryCurrent;
    case 3: return beacon.Bus33Voltage;
    case 4: return beacon.SolarVoltage;
    case 5: return DecimalReading(beacon.UplinkCommand);
    case 6: return DecimalReading(beacon.StatusWord);
    case 7: return beacon.SunThreshold;
    case 8: return beacon.SunStatus;
    case 9: return beacon.TempEps;
    case 10: return beacon.TempComm;
    default: return 0.0;
    }
}
