// DXT decoding against libsquish on the same block data.
#include <string>

void RegisterDxtBenchmarks(const std::string& dataDir) {
    (void)dataDir;
}
