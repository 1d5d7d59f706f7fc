// SPDX-License-Identifier: GPL-3.0-or-later
// Replays a fuzz target over its corpus folder and a fixed set of generated
// inputs, so every test run exercises the target under the sanitizers even
// where libFuzzer is not available.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Feed(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> seeds;
    if (argc > 1 && std::filesystem::is_directory(argv[1])) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
            std::ifstream in(entry.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }
    }
    for (const auto& s : seeds) Feed(s);

    // Mutations of the seeds and plain random bytes, from a fixed seed so a
    // failure repeats.
    std::mt19937 rng(20261215);
    const int rounds = 2000;
    for (int i = 0; i < rounds; ++i) {
        std::string input;
        if (!seeds.empty() && i % 4 != 0) {
            input = seeds[rng() % seeds.size()];
            int edits = 1 + static_cast<int>(rng() % 8);
            for (int e = 0; e < edits && !input.empty(); ++e) {
                size_t at = rng() % input.size();
                switch (rng() % 3) {
                    case 0:
                        input[at] = static_cast<char>(rng());
                        break;
                    case 1:
                        input.erase(at, 1 + rng() % 4);
                        break;
                    default:
                        input.insert(at, input.substr(rng() % input.size(), rng() % 16));
                        break;
                }
            }
        } else {
            input.resize(rng() % 256);
            for (auto& c : input) c = static_cast<char>(rng());
        }
        Feed(input);
    }
    std::printf("fuzz smoke: %zu seeds, %d generated inputs\n", seeds.size(), rounds);
    return 0;
}
