// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <string_view>

#include "_hollin/es_app/help.h"
#include "app/help_index.h"

class QKeyEvent;
class QListWidget;
class QTextBrowser;
class QToolButton;
class QUrl;

namespace numora {
class desktop_launcher;
class prompter;
}  // namespace numora

namespace numora::ui {

// The help window: the pages of data/help in a browser, the topic titles
// beside it. Links between pages stay in the window; web addresses open in
// the desktop's browser.
class help_window : public QWidget {
    Q_OBJECT
public:
    // A web address that the desktop cannot open is told through the
    // prompter.
    help_window(help_index index, prompter& messages, desktop_launcher& desktop,
                QWidget* parent = nullptr);

    // Opens the page of the topic (the start page for an empty or unknown
    // one) and brings the window to the front, in front of a modal dialog
    // that is open and not blocked by it.
    void show_topic(std::string_view topic);

    // The topic title of the page shown; empty for the start page.
    QString current_topic() const;
    const help_index& index() const { return index_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_contents();
    void belong_to_modal_dialog();
    // Esc closes; Alt+Left, Alt+Right and Alt+Home go back, forward and to
    // the contents. True when the key was one of them.
    bool navigation_key(QKeyEvent* event);
    void open_link(const QUrl& link);
    void page_changed(const QUrl& page);

    help_index index_;
    prompter& messages_;
    desktop_launcher& desktop_;
    QTextBrowser* browser_;
    QListWidget* topics_;
    QToolButton* back_;
    QToolButton* forward_;
};

// The help of the desktop program: one help window, made the first time
// help is asked for.
class qt_help_viewer final : public help_viewer {
public:
    qt_help_viewer(std::filesystem::path program_folder, prompter& messages,
                   desktop_launcher& desktop);
    ~qt_help_viewer() override;

    void show_help(std::string_view topic) override;
    // The window, once help has been asked for.
    help_window* window() const { return window_; }

private:
    std::filesystem::path program_folder_;
    prompter& messages_;
    desktop_launcher& desktop_;
    QPointer<help_window> window_;
};

}  // namespace numora::ui
