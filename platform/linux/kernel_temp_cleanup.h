// The temporary names that files being written hold, removed if the process
// is asked to stop (SIGINT, SIGTERM, SIGHUP) while they exist, and the hold
// that keeps a stop from landing half way through putting several files in
// place. Any thread may guard names; the handler itself allocates nothing.
#pragma once

// Starts guarding: the stop signals are caught until the last
// EndTemporaryGuard (the calls nest, one pair for each file being written).
void BeginTemporaryGuard(void);
// Puts the previous handlers back once no file is guarded; a signal that
// arrived while guarded has already ended the process the way its previous
// handler would.
void EndTemporaryGuard(void);

// Guards name, relative to the open folder folder (so that no path length
// matters). The slot to release, or -1 when the name is too long to hold or
// every slot is taken (the caller then must not create it; errno says which).
int GuardTemporaryName(int folder, const char* name);
// Stops guarding a slot (the name is gone or has become the target). -1 is allowed.
void ReleaseTemporaryName(int slot);

// While files are put in place one after another, a stop signal is only
// noted: HeldStopSignal says which arrived (0 for none), and
// ReleaseStopSignals then acts on it as it would have (removes the guarded
// names, then the previous handler; by default the process ends there).
void HoldStopSignals(void);
int HeldStopSignal(void);
void ReleaseStopSignals(void);
