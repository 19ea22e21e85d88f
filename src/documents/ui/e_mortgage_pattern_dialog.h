// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "_hollin/es_dialog/ui/e_dialog_form.h"
#include "documents/mortgage_pattern.h"

class QLineEdit;
class QPushButton;

namespace numora::ui {

// The dialog "Adjusted rates mortgage pattern generation": the three
// figures of a loan. "Generate pattern" checks them (check_mortgage_figures);
// a check that fails shows its warning, puts the focus into its field and
// keeps the dialog open.
class e_mortgage_pattern_dialog : public e_dialog_form {
    Q_OBJECT
public:
    e_mortgage_pattern_dialog(const app_context& context,
                              std::shared_ptr<es_data_session> caller_session,
                              const mortgage_figures& start, QWidget* parent = nullptr);

    // The figures that passed the checks; nothing before "Generate pattern"
    // succeeded.
    const std::optional<mortgage_figures>& figures() const { return figures_; }

    QLineEdit* field(mortgage_field f) const;

private:
    void generate();

    QLineEdit* years_;
    QLineEdit* fixed_;
    QLineEdit* adjusted_;
    QPushButton* generate_;
    QPushButton* cancel_;
    std::optional<mortgage_figures> figures_;
};

// Shows the dialog modally over the parent; the figures when "Generate
// pattern" closed it, nothing after "Cancel" or the close box.
std::optional<mortgage_figures> ask_mortgage_figures(
    const app_context& context, std::shared_ptr<es_data_session> caller_session, QWidget* parent,
    const mortgage_figures& start);

}  // namespace numora::ui
