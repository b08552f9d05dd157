/*
 * Sends message boxes straight to the wrapped host, except OK-only boxes raised inside a link
 * handler, which are posted for later display.
 */
#include "session/DeferredMessageHost.h"

namespace orvane {

int DeferredMessageHost::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                    MessageButtons buttons) {
    if (buttons != MessageButtons::Ok || !insideHandler_())
        return host_.MessageBox(text, caption, icon, buttons);
    Host& host = host_;
    // The posted call holds copies of the text and caption and a reference to the wrapped host.
    poster_.Post([&host, text, caption, icon] { host.MessageBox(text, caption, icon, MessageButtons::Ok); });
    return kAnswerOk;
}

} // namespace orvane
