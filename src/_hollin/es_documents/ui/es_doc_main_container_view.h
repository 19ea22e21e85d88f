// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>
#include <string_view>

#include "_hollin/es_documents/es_doc_main_container.h"

class QHBoxLayout;
class QToolButton;

namespace numora::ui {

// A small picture button as the framework's command buttons are: a tool
// tip, no tab stop (Tab goes from field to field), focus on a click so that
// the field being left checks its value first.
QToolButton* make_command_button(const char* name, std::string_view picture,
                                 const QString& tool_tip, QWidget* parent);

// The command buttons of a document container, showing and enabling
// themselves as the container's state says; a click runs the command of
// the same name.
class es_doc_main_container_view : public QWidget, private document_observer {
    Q_OBJECT
public:
    explicit es_doc_main_container_view(es_doc_main_container& document, QWidget* parent = nullptr);

    // Shows the container's button state.
    void refresh();
    // Called before a command runs, so that a field still being edited
    // hands its value over first.
    void set_before_command(std::function<void()> f) { before_command_ = std::move(f); }

    QHBoxLayout* buttons_layout() const { return layout_; }

private:
    void add(QToolButton*& button, const char* name, std::string_view picture, const char* tip,
             void (*command)(es_doc_main_container&));
    void status_changed() override { refresh(); }

    es_doc_main_container& document_;
    QHBoxLayout* layout_;
    std::function<void()> before_command_;
    QToolButton* new_ = nullptr;
    QToolButton* open_ = nullptr;
    QToolButton* save_ = nullptr;
    QToolButton* find_ = nullptr;
    QToolButton* properties_ = nullptr;
    QToolButton* reports_ = nullptr;
    subscription status_;
};

}  // namespace numora::ui
