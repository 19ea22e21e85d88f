// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of the substring editor: the multi-line text box Text and the
// button CM_List, which opens the window "Last values" under the box with
// the values given before; picking one puts it into the box and emits
// chosen() (Choice_Event).
//
//   auto* sub = new ui::e_get_substr_view(parent);
//   ... sub->editor().Text ...            // what the box holds
//   sub->Add_Value_To_Item();             // remember it, when it is searched for
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "_hollin/es_extended_objects/e_get_substr.h"
#include "_hollin/es_objects/ui/es_controls.h"

namespace numora::ui {

class e_get_substr_view : public es_container, private get_substr_observer {
    Q_OBJECT
public:
    explicit e_get_substr_view(QWidget* parent = nullptr);
    ~e_get_substr_view() override;

    // The state: Text, Item_List. An owner may attach its own editor, which
    // must outlive the widget (a query condition keeps its history in its
    // editor).
    e_get_substr& editor() { return *core_; }
    void attach_editor(e_get_substr& editor);

    es_editbox* text_box() const { return text_; }
    es_commandbutton* list_button() const { return list_; }

    QString text() const;
    void set_text(const QString& text);

    // Remembers the current text at the top of the list.
    void Add_Value_To_Item();
    // Opens "Last values" under the box, when there is anything in it.
    void Choice_From_List();

signals:
    // A value was picked from "Last values" and is in the box now.
    void chosen();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Choice_Event() override;
    void layout_controls();
    // The modal window "Last values": the entry picked, or none.
    std::optional<std::string> pick(const QRect& at);

    std::unique_ptr<e_get_substr> own_;
    e_get_substr* core_;
    es_editbox* text_;
    es_commandbutton* list_;
    subscription choosing_;  // of *core_
};

}  // namespace numora::ui
