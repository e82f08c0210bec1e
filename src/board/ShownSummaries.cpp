/*
 * Keeps a list of match ids as JSON text under one settings key. Nothing is cached between calls:
 * each operation loads the whole list, works on that copy and, if it changed, writes all of it
 * back and flushes. A missing or unusable stored value loads as an empty list, so every match then
 * counts as new.
 */
#include "board/ShownSummaries.h"

#include "engine/Array.h"
#include "engine/UserDefault.h"
#include "net/JSONObject.h"
#include "net/JSONParser.h"

#include <algorithm>

namespace {

std::vector<std::string> load() {
    std::vector<std::string> ids;
    JSONObject* stored =
        JSONParser::parserData(UserDefault::getInstance()->getStringForKey(ShownSummaries::kKey));
    if (Array* list = stored ? stored->getArrayObject() : nullptr) {
        for (Ref* entry : *list) {
            if (auto* id = valueCast<String>(entry)) {
                ids.push_back(id->getText());
            }
        }
    }
    return ids;
}

void save(const std::vector<std::string>& ids) {
    Array* list = Array::create();
    for (const std::string& id : ids) {
        list->addObject(String::create(id));
    }
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey(ShownSummaries::kKey, JSONParser::textOfObject(list));
    store->flush();
}

} // namespace

bool ShownSummaries::remember(const String* matchID) {
    if (!matchID) {
        return true;
    }
    std::vector<std::string> ids = load();
    if (std::find(ids.begin(), ids.end(), matchID->getText()) != ids.end()) {
        return false;
    }
    ids.push_back(matchID->getText());
    save(ids);
    return true;
}

void ShownSummaries::keepOnly(const std::vector<std::string>& matchIDs) {
    std::vector<std::string> ids = load();
    auto gone = std::remove_if(ids.begin(), ids.end(), [&](const std::string& id) {
        return std::find(matchIDs.begin(), matchIDs.end(), id) == matchIDs.end();
    });
    // Writes only when an id was dropped. With a, b and c stored and b, c and d passed in, b and c
    // remain; d is not added.
    if (gone != ids.end()) {
        ids.erase(gone, ids.end());
        save(ids);
    }
}
