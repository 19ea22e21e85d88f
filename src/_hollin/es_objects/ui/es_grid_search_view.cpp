// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/ui/es_grid_search_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_objects/ui/es_controls.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// The search box keeps its cursor after the typed character when the window
// first gives it the focus (a dialog's first focus would select it all, and
// the next key would replace it).
class first_focus_box final : public es_textbox {
public:
    using es_textbox::es_textbox;

protected:
    void focusInEvent(QFocusEvent* e) override {
        es_textbox::focusInEvent(e);
        if (!first_) return;
        first_ = false;
        deselect();
        setCursorPosition(static_cast<int>(text().size()));
    }

private:
    bool first_ = true;
};

}  // namespace

es_grid_search_view::es_grid_search_view(const app_context& context, es_grid_view& view,
                                         std::string_view field, char type, char typed,
                                         std::string_view key)
    : es_form_dialog(context, view.grid()->form().session_ptr(), true, &view),
      view_(view),
      core_(*view.grid(), context.registry, field, type, key) {
    setObjectName(QStringLiteral("es_grid_search"));
    setWindowTitle(to_qstring(es_grid_search::caption));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    text_ = new first_focus_box(this);
    text_->setObjectName(QStringLiteral("Text"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    if (core_.Type() == 'N') {
        // Sixteen digits before the point and nine after it.
        text_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^-?\\d{0,16}(\\.\\d{0,9})?$")), text_));
        text_->setAlignment(Qt::AlignRight);
    } else {
        text_->setMaxLength(std::max(core_.field_width(), 1));
        modes_ = new es_optiongroup(this);
        modes_->setObjectName(QStringLiteral("Search_Mode"));
        modes_->set_options({to_qstring(es_grid_search::mode_captions[0]),
                             to_qstring(es_grid_search::mode_captions[1])});
        modes_->set_Value(core_.mode());
        layout->addWidget(modes_);
        connect(modes_, &es_optiongroup::interactive_change, this, [this](int mode) {
            core_.set_mode(mode);
            text_->setFocus(Qt::OtherFocusReason);
            search();
        });
    }
    // Wide enough for the caption beside the title bar's buttons, too.
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    text_->setMinimumWidth(std::max(text_->fontMetrics().averageCharWidth() * 36,
                                    title.horizontalAdvance(windowTitle()) + 100));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    text_->installEventFilter(this);
    connect(text_, &QLineEdit::textChanged, this, [this] { search(); });

    // The typed character is the first of the search text, the cursor after it.
    if (typed) text_->setText(QString(QChar::fromLatin1(typed)));
    text_->setCursorPosition(static_cast<int>(text_->text().size()));
    text_->setFocus(Qt::OtherFocusReason);
}

void es_grid_search_view::showEvent(QShowEvent* e) {
    es_form_dialog::showEvent(e);
    // Below the grid's header, at its left edge.
    move(view_.mapToGlobal(QPoint(0, view_.header()->height())));
    // The keys typed next are the search's.
    activateWindow();
    text_->setFocus(Qt::OtherFocusReason);
}

void es_grid_search_view::search() {
    if (escaped_) return;
    if (core_.Type() == 'N') {
        bool ok = false;
        const double n = QLocale::c().toDouble(text_->text().trimmed(), &ok);
        if (ok) core_.search_number(n);
    } else {
        core_.search_text(to_std_string(text_->text().left(text_->cursorPosition())));
    }
    view_.show_current();
}

bool es_grid_search_view::eventFilter(QObject* watched, QEvent* e) {
    if (watched == text_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            escaped_ = true;
            reject();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return es_form_dialog::eventFilter(watched, e);
}

void ES_Grid_Search(const app_context& context, es_grid_view& view, std::string_view field,
                    char type, char typed, std::string_view key) {
    if (!view.grid()) return;
    es_grid_search_view window(context, view, field, type, typed, key);
    window.exec();
    // The grid's window takes the keyboard back.
    view.window()->activateWindow();
    view.setFocus(Qt::OtherFocusReason);
}

}  // namespace numora::ui
