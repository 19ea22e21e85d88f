// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>

#include "documents/calc_patterns.h"

class QWidget;

namespace numora {
struct app_context;
class es_data_session;
}  // namespace numora

namespace numora::ui {

// The pattern commands' windows over the main window: the read-only lists
// of patterns and the mortgage dialog. It belongs to the window (a child
// object) and works on the window's data session, whose open pattern
// headers the lists move.
class calc_patterns_view final : public QObject, public pattern_window {
    Q_OBJECT
public:
    // The fields of a pattern header that the lists do not show: the
    // Identifier (the key), the style and PARENT_ID, which mean nothing to
    // a reader.
    static constexpr std::string_view hidden_fields = "STYLE,PARENT_ID";

    calc_patterns_view(const app_context& context, std::shared_ptr<es_data_session> session,
                       QWidget* window);

    void show_pattern_list(std::string_view caption, es_pform& receiver) override;
    std::optional<mortgage_figures> ask_mortgage_figures(const mortgage_figures& start) override;

private:
    const app_context& context_;
    std::shared_ptr<es_data_session> session_;
    QWidget* window_;
};

}  // namespace numora::ui
