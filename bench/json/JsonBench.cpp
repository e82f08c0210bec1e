// Text -> value objects and value objects -> text for a full match message,
// against RapidJSON's own parse and print of the same text.

#include "../BenchRatios.h"

#include "engine/AutoreleasePool.h"
#include "net/JSONParser.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace {

// A "submit_match" message for a match with 20 played words, 10 a side.
std::string matchMessage() {
    std::string words[2];
    const char* sample[] = {"CAT",   "STONE", "RAIN", "DOGS",  "PLANET",
                            "MOTHS", "TRAIN", "EAST", "LINES", "SPORE"};
    for (int side = 0; side < 2; ++side) {
        for (int w = 0; w < 10; ++w) {
            std::string word = sample[w];
            std::string index;
            for (size_t k = 0; k < word.size(); ++k) {
                if (k > 0) {
                    index += ',';
                }
                index += std::to_string((w * 3 + k * 5 + side) % 25);
            }
            if (w > 0) {
                words[side] += ',';
            }
            words[side] += R"({"word":")" + word + R"(","index":[)" + index + "]}";
        }
    }
    std::string stats;
    for (int i = 0; i < 25; ++i) {
        if (i > 0) {
            stats += ',';
        }
        stats += std::to_string(i % 5);
    }
    return R"({"type":"submit_match","game":"quillstead","user":{"user_id":")"
           R"(6f1c2a9e4b7d4e0f9a3c5b8d7e6f1a2b","user_data":{"nickname":"Ann"}},"match":)"
           R"({"match_id":"9c4e1b7a2d","players":[{"user_id":"6f1c2a9e4b7d4e0f9a3c5b8d7e6f1a2b",)"
           R"("user_data":{"nickname":"Ann"}},{"user_id":"0b9d8c7e6f5a4b3c2d1e0f9a8b7c6d5e",)"
           R"("user_data":{"nickname":"Bo"}}],"match_data":{"letters":)"
           R"("AEDGIHKMLONPSRUTWVYAEDGIH","letter_stats":[)" +
           stats + R"(],"played_words":{"6f1c2a9e4b7d4e0f9a3c5b8d7e6f1a2b":[)" + words[0] +
           R"(],"0b9d8c7e6f5a4b3c2d1e0f9a8b7c6d5e":[)" + words[1] +
           R"(]},"last_player":"0b9d8c7e6f5a4b3c2d1e0f9a8b7c6d5e"}},"msg_id":42})";
}

const std::string kText = matchMessage();

void TextToValues(benchmark::State& state) {
    AutoreleasePool pool;
    for (auto _ : state) {
        JSONObject* json = JSONParser::parserData(kText);
        benchmark::DoNotOptimize(json->getDictionaryObject());
        pool.drain();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kText.size()));
}
BENCHMARK(TextToValues);

template <unsigned Flags> void RapidJsonParseWith(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse<Flags>(kText.data(), kText.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kText.size()));
}

// The library's default parse, and the same parse with the flags the game's
// reader uses (UTF-8 validation, iterative so depth cannot exhaust the stack).
void RapidJsonParse(benchmark::State& state) {
    RapidJsonParseWith<rapidjson::kParseDefaultFlags>(state);
}
BENCHMARK(RapidJsonParse);
void RapidJsonParseValidating(benchmark::State& state) {
    RapidJsonParseWith<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
        state);
}
BENCHMARK(RapidJsonParseValidating);

void ValuesToText(benchmark::State& state) {
    AutoreleasePool pool;
    RefPtr<Dictionary> message = JSONParser::parserData(kText)->getDictionaryObject();
    for (auto _ : state) {
        std::string text = JSONParser::textOfObject(message);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(ValuesToText);

void RapidJsonPrint(benchmark::State& state) {
    rapidjson::Document document;
    document.Parse(kText.data(), kText.size());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        std::string text(buffer.GetString(), buffer.GetSize());
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(RapidJsonPrint);

} // namespace

int main(int argc, char** argv) {
    std::printf("message: %zu bytes\n", kText.size());
    return runWithRatios(argc, argv,
                         {{"TextToValues", "RapidJsonParse"},
                          {"TextToValues", "RapidJsonParseValidating"},
                          {"ValuesToText", "RapidJsonPrint"}});
}
