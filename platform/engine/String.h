#pragma once

#include "engine/Ref.h"

#include <string>
#include <string_view>

// Immutable text (UTF-8 bytes) as an engine object.
class String final : public Ref {
public:
    static constexpr ValueKind kKind = ValueKind::String;
    ValueKind getValueKind() const override { return kKind; }

    static String* create(std::string_view text = {});

    bool init(std::string_view text);

    const std::string& getText() const { return text; }
    const char* getCString() const { return text.c_str(); }
    size_t length() const { return text.size(); }
    // Equal only to another String with the same bytes.
    bool isEqual(const Ref* other) const;
    bool isEqualToText(std::string_view other) const { return text == other; }

private:
    std::string text;
};

// Null-safe comparison of two objects as strings.
bool stringsEqual(const Ref* a, const Ref* b);
