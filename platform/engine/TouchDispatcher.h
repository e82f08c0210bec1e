#pragma once

#include "engine/Geometry.h"
#include "engine/RefPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class Ref;
class Touch;
class TouchDelegate;

// Hands touches to targeted delegates. Delegates are asked in priority order
// (lower value first; within one priority the later registered first). The
// first delegates to claim a touch get its moves and end; one that claims
// and swallows hides the touch from every delegate after it. A delegate
// removed during dispatch is not called afterwards; one added during
// dispatch first hears the next touch. Delegates that are engine objects
// are retained while they are called.
//
// Hosts and tests inject input here, in design coordinates.
class TouchDispatcher {
public:
    // Menus and control buttons: before every layer, cell and list.
    static constexpr int kMenuHandlerPriority = -128;

    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registering a delegate twice keeps the first registration.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isDelegateRegistered(const TouchDelegate* delegate) const;
    size_t getDelegateCount() const;
    void setPriority(TouchDelegate* delegate, int priority);

    // While off, new touches are ignored (the director turns it off during
    // scene transitions).
    void setDispatchEnabled(bool enabled) { dispatchEnabled = enabled; }
    bool isDispatchEnabled() const { return dispatchEnabled; }

    void touchesBegan(int id, Point location);
    void touchesMoved(int id, Point location);
    void touchesEnded(int id, Point location);
    void touchesCancelled(int id);
    // The device's back key, for the top-most keypad-enabled layer.
    bool keyBack();

    size_t getActiveTouchCount() const { return active.size(); }
    // Drops delegates and touches; for a director reset.
    void reset();

private:
    struct Entry {
        TouchDelegate* delegate;
        Ref* object; // the same delegate as an engine object, if it is one
        int priority;
        uint64_t order;
        bool swallows;
        bool removed;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<Entry*> claimers;
    };
    enum class Phase { Moved, Ended, Cancelled };

    void sortEntries();
    void finishTouch(int id, Phase phase, Point location);
    ActiveTouch* findActive(int id);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<ActiveTouch> active;
    uint64_t nextOrder = 0;
    int dispatchDepth = 0;
    bool dispatchEnabled = true;
};
