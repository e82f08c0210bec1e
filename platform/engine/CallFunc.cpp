#include "engine/CallFunc.h"

#include "engine/RefPtr.h"

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> body) {
    function = std::move(body);
    duration = 0;
    return static_cast<bool>(function);
}

void CallFunc::update(double) {
    // The function may stop every action of the target, this one included.
    RefPtr<CallFunc> keep(this);
    function();
}
