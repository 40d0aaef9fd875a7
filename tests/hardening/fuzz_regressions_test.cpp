// Every input the fuzzers ever found a fault with (fixtures/regressions/<target>/, named after
// the fault), and the seed corpora, replayed through the fuzz targets' own entry points. An
// entry point checks its properties itself and aborts when one fails; here any exception that
// escapes it fails as well.

#include "fuzz_entries.h"
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvane {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

fs::path CorpusFolder(const std::string& target)
{
    return fs::path(KELVANE_SOURCE_DIR) / "fuzz" / "corpus" / target;
}

class FuzzRegressionTest : public ::testing::TestWithParam<fuzz::Target> {
protected:
    void TearDown() override { fuzz::ReleaseSaveFileGame(); }

    void Replay(const std::vector<fs::path>& files)
    {
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            EXPECT_NO_THROW(GetParam().run(testing::ReadFile(file)));
        }
    }
};

TEST_P(FuzzRegressionTest, EveryFoundFaultStaysFixed)
{
    Replay(FilesIn(testing::FixturePath("regressions") / GetParam().name));
}

TEST_P(FuzzRegressionTest, EverySeedInputPasses)
{
    const std::vector<fs::path> seeds = FilesIn(CorpusFolder(GetParam().name));
    EXPECT_FALSE(seeds.empty()) << "no seed corpus for " << GetParam().name;
    Replay(seeds);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, ::testing::ValuesIn(fuzz::kTargets),
                         [](const ::testing::TestParamInfo<fuzz::Target>& target) {
                             return std::string(target.param.name);
                         });

} // namespace
} // namespace kelvane
