#pragma once

#include <string_view>

class TextField;

// Hears what happens to a text field; the "should" answers can refuse.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool onTextFieldShouldAttach(TextField*) { return true; }
    virtual bool onTextFieldShouldDetach(TextField*) { return true; }
    virtual bool onTextFieldShouldInsertText(TextField*, std::string_view /*text*/) { return true; }
    virtual bool onTextFieldShouldDeleteBackward(TextField*, std::string_view /*deleted*/) {
        return true;
    }
    // The return key was pressed; the keyboard closes after this.
    virtual void onTextFieldReturn(TextField*) {}
    virtual void onTextFieldDidChange(TextField*) {}
};
