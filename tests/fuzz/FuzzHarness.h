#pragma once
// A small seeded fuzzer for the parsers that read outside text (remote values, consent strings,
// scenario files, profiles, saved files). Each target is a GoogleTest test that hands the harness a
// function taking one input; the harness feeds it thousands of inputs made from the target's own
// seed corpus and token dictionary: random bytes, random runs of tokens, and the corpus entries
// truncated, spliced and mutated byte by byte or with a token in place of a number or word. The same
// seed gives the same inputs, so a failure is replayed by its seed and index, which the harness
// prints with the input that broke it.
//
// ./test runs a short slice of every target (under the sanitizers too). scripts/fuzz runs the long
// one: FUZZ_ITERATIONS sets the inputs per target, or FUZZ_SECONDS the time each target keeps making
// inputs (then it prints "fuzz: N inputs"), and FUZZ_SEED the seed.
//
//     TEST(FuzzRemoteValue, Readings) {
//         Fuzz::Harness harness({"true", "3.5", "-1"}, {"0", "e", "+", " "});
//         harness.Run([](std::string_view input) { ... EXPECT_... on what the parser answered ... });
//     }

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Fuzz {

// Inputs per target: FUZZ_ITERATIONS when set, else the short slice.
inline int Iterations(int shortSlice = 20000) {
    if (const char* env = std::getenv("FUZZ_ITERATIONS")) {
        int n = std::atoi(env);
        if (n > 0) return n;
    }
    return shortSlice;
}

// Seconds each target runs for: FUZZ_SECONDS when set (it overrides the input counts), else 0.
inline double Seconds() {
    if (const char* env = std::getenv("FUZZ_SECONDS")) return std::max(0.0, std::atof(env));
    return 0;
}

inline uint64_t Seed() {
    if (const char* env = std::getenv("FUZZ_SEED")) return std::strtoull(env, nullptr, 10);
    return 20261224;
}

class Harness {
public:
    Harness(std::vector<std::string> corpus, std::vector<std::string> dictionary = {}, std::size_t maxLength = 96)
        : corpus_(std::move(corpus)), dictionary_(std::move(dictionary)), maxLength_(maxLength) {
        if (corpus_.empty()) corpus_.push_back("");
    }

    // The next input; public so that a test can look at what the harness makes.
    std::string Next() {
        switch (Pick(6)) {
            case 0:
                return RandomBytes();
            case 1:
                return Tokens();
            case 2:
                return Truncated(Entry());
            case 3:
                return Mutated(Entry());
            case 4:
                return Entry() + Entry().substr(0, Pick(8));
            default:
                return Mutated(Truncated(Entry() + Tokens()));
        }
    }

    // Feeds `target` the corpus itself first, then `iterations` made inputs. Stops at the first
    // input after which the test has failed, naming it.
    void Run(const std::function<void(std::string_view)>& target, int iterations = Iterations()) {
        for (const std::string& entry : std::vector<std::string>(corpus_))
            if (!Feed(target, entry, -1)) return;
        if (const double seconds = Seconds(); seconds > 0) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            int i = 0;
            for (; i % 64 != 0 || std::chrono::steady_clock::now() < end; ++i)
                if (!Feed(target, Next(), i)) return;
            std::printf("fuzz: %d inputs (seed %llu)\n", i, static_cast<unsigned long long>(seed_));
            return;
        }
        for (int i = 0; i < iterations; ++i)
            if (!Feed(target, Next(), i)) return;
    }

    void Reseed(uint64_t seed) {
        seed_ = seed;
        random_.seed(seed);
    }

private:
    bool Feed(const std::function<void(std::string_view)>& target, const std::string& input, int index) {
        target(input);
        if (!::testing::Test::HasFailure()) return true;
        ADD_FAILURE() << "fuzz input " << index << " (seed " << seed_ << "): \"" << Escaped(input) << "\"";
        return false;
    }

    static std::string Escaped(std::string_view s) {
        static const char* hex = "0123456789abcdef";
        std::string out;
        for (unsigned char c : s) {
            if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
                out += static_cast<char>(c);
            } else {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }

    std::size_t Pick(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    char Byte() { return static_cast<char>(Pick(256)); }
    const std::string& Entry() { return corpus_[Pick(corpus_.size())]; }

    std::string RandomBytes() {
        std::string s(Pick(maxLength_ + 1), '\0');
        for (char& c : s)
            c = Byte();
        return s;
    }
    std::string Tokens() {
        std::string s;
        std::size_t count = Pick(8);
        for (std::size_t i = 0; i < count && s.size() < maxLength_; ++i)
            s += dictionary_.empty() ? std::string(1, Byte()) : dictionary_[Pick(dictionary_.size())];
        return s;
    }
    static bool IsWordByte(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
               c == '+';
    }
    std::string Truncated(std::string s) {
        s.resize(Pick(s.size() + 1));
        return s;
    }
    std::string Mutated(std::string s) {
        std::size_t edits = 1 + Pick(3);
        for (std::size_t e = 0; e < edits; ++e) {
            std::size_t at = Pick(s.size() + 1);
            switch (Pick(5)) {
                case 4:  // put a token in place of the number or word at `at`
                    if (!dictionary_.empty() && at < s.size()) {
                        std::size_t end = at;
                        while (end < s.size() && IsWordByte(s[end]))
                            ++end;
                        s.replace(at, end - at, dictionary_[Pick(dictionary_.size())]);
                    }
                    break;
                case 0:  // insert a byte
                    s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), Byte());
                    break;
                case 1:  // drop a byte
                    if (at < s.size()) s.erase(at, 1);
                    break;
                case 2:  // flip a bit
                    if (at < s.size()) s[at] = static_cast<char>(s[at] ^ (1 << Pick(8)));
                    break;
                default:  // insert a token
                    if (!dictionary_.empty()) s.insert(at, dictionary_[Pick(dictionary_.size())]);
                    break;
            }
        }
        if (s.size() > maxLength_ * 2) s.resize(maxLength_ * 2);
        return s;
    }

    std::vector<std::string> corpus_, dictionary_;
    std::size_t maxLength_;
    uint64_t seed_ = Seed();
    std::mt19937_64 random_{seed_};
};

}  // namespace Fuzz
