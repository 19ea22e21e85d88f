// SPDX-License-Identifier: GPL-3.0-or-later
// "Edit styles...": the editable list "Styles" over the styles table, in
// which the user adds, changes and deletes styles. It reports no choice;
// the caller reads the styles again once it is closed.
#pragma once

#include <memory>
#include <string_view>

class QWidget;

namespace numora {
struct app_context;
class es_data_session;
}  // namespace numora

namespace numora::ui {

inline constexpr std::string_view styles_help_topic = "Styles";

// Shows the list modally over the styles table of the caller's session.
// False when the table cannot be opened (the reason has been shown).
bool Edit_Styles(const app_context& context, std::shared_ptr<es_data_session> session,
                 QWidget* parent);

}  // namespace numora::ui
