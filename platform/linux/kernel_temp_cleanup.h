// The one temporary name a write may hold, removed if the process is asked
// to stop (SIGINT, SIGTERM, SIGHUP) while it exists. Writes run one at a
// time on the thread that starts them.
#pragma once

// Starts guarding: the stop signals are caught until EndTemporaryGuard.
void BeginTemporaryGuard(void);
// The name to remove on a stop signal, or null for none. The name is copied
// into fixed storage, so the handler needs no allocation; 0 when it is too
// long to hold (the caller then must not create it).
int GuardTemporaryName(const char* name);
// Puts the previous handlers back; a signal that arrived while guarded has
// already ended the process the way its previous handler would.
void EndTemporaryGuard(void);
