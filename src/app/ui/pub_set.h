// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "_hollin/es_app/es_app_local_settings.h"

class QLineEdit;
class QPushButton;

namespace numora {
struct app_context;
}

namespace numora::ui {

// The system's folder picker on the folder given, with the caption
// "Directory with data"; nothing when the user cancels it.
std::optional<std::string> pick_data_folder(QWidget* parent, const std::string& start);

// The dialog "Public settings": the data folder the program uses from its
// next start. Its container es_app_local_settings decides; the dialog
// shows Path and passes on the buttons.
class pub_set : public QDialog {
    Q_OBJECT
public:
    using folder_picker =
        std::function<std::optional<std::string>(QWidget* parent, const std::string& start)>;

    explicit pub_set(const app_context& context, QWidget* parent = nullptr);

    // Tests put their own picker in place of the system's.
    void set_folder_picker(folder_picker picker) { picker_ = std::move(picker); }
    const es_app_local_settings& settings() const { return settings_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose_folder();
    void show_path();
    void set();

    const app_context& context_;
    es_app_local_settings settings_;
    folder_picker picker_ = pick_data_folder;
    QLineEdit* path_;
};

// "Change data directory...": the dialog "Public settings" over the window.
void Change_Data_Directory(const app_context& context, QWidget* parent);

}  // namespace numora::ui
