// Writes the settings samples into a directory, one file each: the seeds of
// scripts/fuzz.sh.   settings_corpus_writer <directory>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "SettingsCorpus.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_corpus_writer <directory>\n");
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);
    for (const auto& sample : brellin::test::SettingsSamples())
        std::ofstream(dir / sample.name, std::ios::binary) << sample.bytes;
    return 0;
}
