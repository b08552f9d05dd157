#pragma once

#include "base/Host.h"
#include "base/Poster.h"

#include <functional>

namespace orvane {

// The host as everything the device link's handlers can reach must see it. A box opened while a reply
// is being handled runs a nested event loop with the command still counted as outstanding: the link
// timer times it out and sends the accepted command again. So while the link is inside a handler, a
// plain message is posted and shown once the handler has returned (answered OK at once, its only
// answer). Outside the handlers, and for questions and dialogs, which need their answer there and then
// and which no handler raises, everything goes straight through.
class DeferredMessageHost : public Host {
public:
    DeferredMessageHost(Host& host, Poster& poster, std::function<bool()> insideHandler)
        : host_(host), poster_(poster), insideHandler_(std::move(insideHandler)) {}

    int MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons) override;
    void RunDialog(DialogKind kind) override { host_.RunDialog(kind); }
    bool ChooseFolder(const std::string& title, const std::string& start, std::string& chosen) override {
        return host_.ChooseFolder(title, start, chosen);
    }
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
        return host_.ChooseFile(request);
    }
    std::optional<std::string> AskSpectrumTag(const std::string& initial) override {
        return host_.AskSpectrumTag(initial);
    }

private:
    Host& host_;
    Poster& poster_;
    std::function<bool()> insideHandler_;
};

} // namespace orvane
