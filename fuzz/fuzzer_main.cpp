// One libFuzzer program per entry point; KELVANE_FUZZ_TARGET names which.

#include "fuzz_entries.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Returns the run function of the kTargets entry whose name equals name. An unknown name is
// printed to stderr and aborts, so a wrongly named build stops on its first input.
void (*Find(std::string_view name))(std::string_view)
{
    for (const kelvane::fuzz::Target& target : kelvane::fuzz::kTargets) {
        if (name == target.name)
            return target.run;
    }
    std::fprintf(stderr, "no fuzz target named %s\n", KELVANE_FUZZ_TARGET);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Being a static local, the lookup happens once, on the first input; later inputs reuse the
    // same function pointer.
    static void (*const run)(std::string_view) = Find(KELVANE_FUZZ_TARGET);
    run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
