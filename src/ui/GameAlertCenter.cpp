/*
 * Sends alerts to the host as JSON text and routes each dismissal report back to the delegates
 * waiting on its uid. showAlertView files a listener under the view's uid, processDismissInfo
 * looks that uid up, and a delegate's destructor withdraws its own listeners. All three work on
 * the one `listeners` array, which init must create first.
 */
#include "ui/GameAlertCenter.h"

#include "engine/Integer.h"
#include "host/Host.h"
#include "host/NativeEntryPoints.h"
#include "model/Utilities.h"
#include "net/JSONParser.h"
#include "ui/GameAlertListener.h"

#include <algorithm>
#include <vector>

GameAlertCenterDelegate::~GameAlertCenterDelegate() {
    // The derived part of the delegate is already destroyed here; removal only compares addresses,
    // so nothing is called on it.
    GameAlertCenter::sharedGameAlertCenter()->removeListenerWithDelegate(this);
}

GameAlertListener* GameAlertListener::create() {
    return createAutoreleased<GameAlertListener>();
}

GameAlertCenter* GameAlertCenter::sharedGameAlertCenter() {
    // Lives for the process; never released.
    static GameAlertCenter* instance = [] {
        auto* center = new GameAlertCenter();
        center->init();
        return center;
    }();
    return instance;
}

bool GameAlertCenter::init() {
    listeners = Array::create();
    // The receiver keeps a bare `this`, which holds because the shared center is never destroyed.
    setAlertDismissReceiver([this](std::string_view report) { processDismissInfo(report); });
    return true;
}

void GameAlertCenter::showAlertView(GameAlertView* view, GameAlertCenterDelegate* delegate) {
    if (!view) {
        return;
    }
    // Filed before the host is called, so a report arriving during that call would already find
    // its listener.
    if (delegate) {
        GameAlertListener* listener = GameAlertListener::create();
        listener->setAlertID(view->getUID());
        listener->setDelegate(delegate);
        listeners->addObject(listener);
    }
    Host::showAlertView(JSONParser::textOfObject(view->getAlertViewInfo()));
}

bool GameAlertCenter::dismissAlertViewIfExsist() {
    if (!Host::isShowingAlertView()) {
        return false;
    }
    Host::dismissAlertView();
    return true;
}

void GameAlertCenter::removeListenerWithDelegate(const GameAlertCenterDelegate* delegate) {
    // Backwards, so a removal never shifts an entry still to be visited. Testing before the
    // decrement lets an empty array end the loop without wrapping the unsigned index.
    for (size_t i = listeners->count(); i-- > 0;) {
        auto* listener = static_cast<GameAlertListener*>(listeners->objectAtIndex(i));
        if (listener->getDelegate() == delegate) {
            listeners->removeObjectAtIndex(i);
        }
    }
}

void GameAlertCenter::processDismissInfo(std::string_view report) {
    JSONObject* json = JSONParser::parserData(report);
    if (!json->isDictionaryJsonObject()) {
        return;
    }
    Dictionary* info = json->getDictionaryObject();
    // Held here because delegates run while the uid is still being compared.
    RefPtr<String> uid = Utilities::asString(info->objectForKey("uuid"));
    Integer* pressed = Utilities::asInteger(info->objectForKey("pressed_button_index"));
    Integer* cancel = Utilities::asInteger(info->objectForKey("cancel_button_index"));
    if (!uid || !pressed || !cancel) {
        return;
    }
    // Delegates may show alerts or remove listeners while being told: walk
    // a snapshot, and skip any listener removed meanwhile. A delegate that
    // showed the alert more than once still hears each report once. The
    // card was answered: the listener that heard it goes, so a card closed
    // long ago never hears a later card's answer.
    std::vector<RefPtr<GameAlertListener>> snapshot;
    for (Ref* entry : *listeners) {
        snapshot.emplace_back(static_cast<GameAlertListener*>(entry));
    }
    std::vector<GameAlertCenterDelegate*> told;
    for (const RefPtr<GameAlertListener>& listener : snapshot) {
        GameAlertCenterDelegate* delegate = listener->getDelegate();
        // The snapshot keeps listeners alive but not their delegates, so membership is checked
        // before a delegate is called.
        if (!listeners->containsObject(listener) || !uid->isEqual(listener->getAlertID()) ||
            !delegate || std::find(told.begin(), told.end(), delegate) != told.end()) {
            continue;
        }
        told.push_back(delegate);
        // Removed before the call: if the delegate shows the same uid again, its new listener is
        // outside the snapshot and waits for the next report.
        listeners->removeObject(listener);
        delegate->alertViewDidDismiss(uid, cancel->getValue(), pressed->getValue());
    }
}
