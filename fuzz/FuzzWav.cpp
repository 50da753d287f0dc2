// libFuzzer entry for a WAV file; the round trip lives in ReaderHarness.
#include <cstdio>
#include <cstdlib>

#include "engine/platform/Debug.h"
#include "fuzz/harness/ReaderHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStandardErrorEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string> problem = fuzz::ReaderHarness::Wav(bytes)) {
        std::fprintf(stderr, "wav: %s\n", problem->c_str());
        std::abort();
    }
    return 0;
}
