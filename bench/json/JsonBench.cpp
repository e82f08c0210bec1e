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

// Gives the objects with commas between them but no brackets, which matchText() puts round them; a
// count of 0 gives an empty text. For side 0 the second word, STONE, gets the indexes 3, 8, 13, 18
// and 23.
std::string playedWords(int side, int count) {
    const char* sample[] = {"CAT",   "STONE", "RAIN", "DOGS",  "PLANET",
                            "MOTHS", "TRAIN", "EAST", "LINES", "SPORE"};
    std::string words;
    for (int w = 0; w < count; ++w) {
        // Past ten words the samples start again, so an eleventh word is CAT with other indexes.
        std::string word = sample[w % 10];
        std::string index;
        for (size_t k = 0; k < word.size(); ++k) {
            if (k > 0) {
                index += ',';
            }
            index += std::to_string((w * 3 + k * 5 + side) % 25);
        }
        if (w > 0) {
            words += ',';
        }
        words += R"({"word":")" + word + R"(","index":[)" + index + "]}";
    }
    return words;
}

// One match dictionary with `wordsPerSide` played words a side.
std::string matchText(int number, int wordsPerSide) {
    std::string stats;
    for (int i = 0; i < 25; ++i) {
        if (i > 0) {
            stats += ',';
        }
        // Values from 0 to 4, shifted by the match's number: match 3 begins 3, 4, 0, 1.
        stats += std::to_string((i + number) % 5);
    }
    // The number ends the match_id, so the matches of a list differ in their ids as well as in
    // their contents.
    return R"({"match_id":"9c4e1b7a2d)" + std::to_string(number) +
           R"(","players":[{"user_id":"6f1c2a9e4b7d4e0f9a3c5b8d7e6f1a2b",)"
           R"("user_data":{"nickname":"Ann"}},{"user_id":"0b9d8c7e6f5a4b3c2d1e0f9a8b7c6d5e",)"
           R"("user_data":{"nickname":"Bo"}}],"match_data":{"letters":)"
           R"("AEDGIHKMLONPSRUTWVYAEDGIH","letter_stats":[)" +
           stats + R"(],"played_words":{"6f1c2a9e4b7d4e0f9a3c5b8d7e6f1a2b":[)" +
           playedWords(0, wordsPerSide) + R"(],"0b9d8c7e6f5a4b3c2d1e0f9a8b7c6d5e":[)" +
           playedWords(1, wordsPerSide) +
           R"(]},"last_player":"0b9d8c7e6f5a4b3c2d1e0f9a8b7c6d5e"}})";
}

// A "submit_match" message for a match with 20 played words, 10 a side.
std::string matchMessage() {
    return R"({"type":"submit_match","game":"quillstead","user":{"user_id":")"
           R"(6f1c2a9e4b7d4e0f9a3c5b8d7e6f1a2b","user_data":{"nickname":"Ann"}},"match":)" +
           matchText(0, 10) + R"(,"msg_id":42})";
}

// A "get_matches" reply of about 250 KB: matches at every stage of play.
std::string matchList() {
    std::string text = R"({"type":"get_matches","msg_id":7,"status":"ok","msg":"","matches":[)";
    // The size is tested before each match is added, so the text ends up past 250 * 1024 bytes by
    // less than one match and the closing brackets. number % 12 gives 0 to 11 words a side.
    for (int number = 0; text.size() < 250 * 1024; ++number) {
        if (number > 0) {
            text += ',';
        }
        text += matchText(number, number % 12);
    }
    return text + "]}";
}

// One object of `members` members, as a hostile or careless peer could send.
std::string wideObject(int64_t members) {
    std::string text = "{";
    for (int64_t i = 0; i < members; ++i) {
        if (i > 0) {
            text += ',';
        }
        // The number in the key makes each key unique, so the object really has to hold `members`
        // entries.
        text += "\"member" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

// Both texts are built once before main(), so the timed loops do not pay for them.
const std::string kText = matchMessage();
const std::string kList = matchList();

void readValues(benchmark::State& state, const std::string& text) {
    AutoreleasePool pool;
    for (auto _ : state) {
        JSONObject* json = JSONParser::parserData(text);
        benchmark::DoNotOptimize(json->getDictionaryObject());
        // Draining inside the loop counts the release of the objects in the time, as the
        // Document's destructor does on the RapidJSON side. Without it the objects of every pass
        // would pile up until the end.
        pool.drain();
    }
    // Lets the report show bytes per second, which makes the short message and the long list
    // comparable.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The library's default parse, and a parse that validates UTF-8 and keeps
// depth off the call stack, as a careful reader of outside input would.
void rapidJsonParse(benchmark::State& state, const std::string& text, bool ourFlags) {
    // The flags are a template argument and must be known at compile time, hence two separate
    // Parse calls instead of a flag variable.
    constexpr unsigned kOurFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    for (auto _ : state) {
        // Made anew in each pass, so its memory is allocated and freed within the measured time.
        rapidjson::Document document;
        if (ourFlags) {
            document.Parse<kOurFlags>(text.data(), text.size());
        } else {
            document.Parse(text.data(), text.size());
        }
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The names formed here, such as "readValues/Submit", are the keys main() pairs up. After a change
// on one side only, that ratio is no longer printed.
BENCHMARK_CAPTURE(readValues, Submit, kText);
BENCHMARK_CAPTURE(rapidJsonParse, Submit, kText, false);
BENCHMARK_CAPTURE(rapidJsonParse, SubmitOurFlags, kText, true);
BENCHMARK_CAPTURE(readValues, List, kList);
BENCHMARK_CAPTURE(rapidJsonParse, List, kList, false);
BENCHMARK_CAPTURE(rapidJsonParse, ListOurFlags, kList, true);

// Time per member must not grow with the member count.
void WideObjectToValues(benchmark::State& state) {
    // Built before readValues() enters its timed loop.
    const std::string text = wideObject(state.range(0));
    readValues(state, text);
    state.SetComplexityN(state.range(0));
}
// Runs with 1000, 10000 and 100000 members, and Complexity() fits a growth curve to the times,
// using the count set by SetComplexityN().
BENCHMARK(WideObjectToValues)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

void ValuesToText(benchmark::State& state) {
    AutoreleasePool pool;
    // Parsed once outside the loop, so only the printing is timed. The RefPtr holds the dictionary
    // for as long as the loop needs it.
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
        // A fresh buffer for each pass, so its growth is part of the cost and no text is left over
        // from the pass before.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        // The copy gives this side a std::string as its result too, like textOfObject() in
        // ValuesToText.
        std::string text(buffer.GetString(), buffer.GetSize());
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(RapidJsonPrint);

} // namespace

int main(int argc, char** argv) {
    std::printf("message: %zu bytes, match list: %zu bytes\n", kText.size(), kList.size());
    // A name may stand in several pairs: each readValues case is set against RapidJSON's default
    // parse and against the stricter one.
    return runWithRatios(argc, argv,
                         {{"readValues/Submit", "rapidJsonParse/Submit"},
                          {"readValues/Submit", "rapidJsonParse/SubmitOurFlags"},
                          {"readValues/List", "rapidJsonParse/List"},
                          {"readValues/List", "rapidJsonParse/ListOurFlags"},
                          {"ValuesToText", "RapidJsonPrint"}});
}
