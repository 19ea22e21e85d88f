// SPDX-License-Identifier: GPL-3.0-or-later
// The choice call-back of the list and query dialogs. The caller hands the
// dialog an object as its PForm; when the user confirms a choice, the dialog
// calls set_found with the alias whose current record is the chosen one, at
// most once, and never when the user cancels. During the call set_found
// reads the chosen record straight from the alias.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace numora {

class es_pform {
public:
    virtual ~es_pform() = default;
    // Its result is ignored by the dialogs; it may move any table.
    virtual void set_found(std::string_view alias) = 0;
};

// Forwards set_found to a method of an owner under another name, so that one
// owner can receive the choices of several dialogs (Food_Set_Found, ...).
class es_pform_forwarder final : public es_pform {
public:
    using handler = std::function<void(std::string_view alias)>;
    explicit es_pform_forwarder(handler h) : handler_(std::move(h)) {}
    void set_found(std::string_view alias) override {
        if (handler_) handler_(alias);
    }

private:
    handler handler_;
};

}  // namespace numora
