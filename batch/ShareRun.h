#pragma once

#include <QString>

struct BatchOptions;
class ShareQueue;

// The station the run shares as, into options.station: the station file
// (StationSettings::DefaultPath) with the settings of the command line over
// it. Empty when sharing can go ahead, otherwise why not, ready to show
// (nothing is shared without a callsign and a location).
QString ResolveStation(BatchOptions& options);

// Sends the frames due in `queue` to the telemetry network as
// options.station says (or prints the requests with --dry-run), until none
// is due, and says on standard error how the queue stands and what the server
// answered where it did not take a frame. Frames the server could not be
// reached for stay waiting for a later run. SIGINT, SIGTERM or SIGHUP
// during the sending stop it, leaving the frames not answered waiting.
// Returns the exit status: 1 when the queue could not be read or written,
// 130 when stopped by a signal, else 0.
int ShareFrames(const BatchOptions& options, ShareQueue& queue);
