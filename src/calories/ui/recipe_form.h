// SPDX-License-Identifier: GPL-3.0-or-later
// The recipe form "Recipe": the recipe of a dish in a multi-line box under
// the dish's name as caption, with "Save" and "Cancel".
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace numora::ui {

class recipe_form : public QDialog {
    Q_OBJECT
public:
    recipe_form(std::string_view dish_name, std::string_view text, QWidget* parent = nullptr);

    // The text as it stands in the box.
    std::string text() const;
    QPlainTextEdit* editor() const { return editor_; }

    // Shows the form modally: the edited text after "Save", nothing after
    // "Cancel" or any other close.
    static std::optional<std::string> edit(QWidget* parent, std::string_view dish_name,
                                           std::string_view text);

private:
    QPlainTextEdit* editor_;
};

}  // namespace numora::ui
