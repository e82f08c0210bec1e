#pragma once

#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/String.h"

enum GameAlertStringStyle : int {
    GameAlertStringStyleNormal = 0,
    // A played word inside a sentence, set apart by the host.
    GameAlertStringStyleMarked = 1,
};

// One run of alert text with its look. The host draws the runs of a title or
// message one after another, so a sentence can mix colours and sizes.
class GameAlertString : public Ref {
public:
    static GameAlertString* create();
    // `fontName` may be null (the host's default font).
    static GameAlertString* create(String* content, int fontSize, String* fontColor,
                                   String* fontName, GameAlertStringStyle style);
    virtual bool init();

    virtual int getFontSize() const { return fontSize; }
    virtual void setFontSize(int value) { fontSize = value; }
    virtual String* getContent() const { return content.get(); }
    virtual void setContent(String* value) { content = value; }
    virtual String* getFontName() const { return fontName.get(); }
    virtual void setFontName(String* value) { fontName = value; }
    // "#rrggbb" or a colour name.
    virtual String* getFontColor() const { return fontColor.get(); }
    virtual void setFontColor(String* value) { fontColor = value; }
    virtual GameAlertStringStyle getStringStyle() const { return stringStyle; }
    virtual void setStringStyle(GameAlertStringStyle value) { stringStyle = value; }

    // {"content", "font" (only when set), "color", "shape", "size"}.
    Dictionary* getAlertStringInfo() const;

private:
    int fontSize = 40;
    RefPtr<String> content;
    RefPtr<String> fontName;
    RefPtr<String> fontColor;
    GameAlertStringStyle stringStyle = GameAlertStringStyleNormal;
};
