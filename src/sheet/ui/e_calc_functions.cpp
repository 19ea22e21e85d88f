// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/e_calc_functions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/desktop/ui/icons.h"

namespace numora::ui {

namespace {

const QColor heading_background(233, 255, 233);
const QColor name_background(233, 255, 255);
const QColor comments_background(255, 255, 233);

}  // namespace

e_calc_functions::e_calc_functions(e_calculator_items& pform, const std::vector<function_row>& rows,
                                   QWidget* parent)
    : QDialog(parent), pform_(pform) {
    setObjectName(QStringLiteral("E_Calc_Functions"));
    setWindowTitle(QString::fromUtf8(caption));
    setProperty("help_topic", QString::fromUtf8(help_topic));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(300, 200);
    resize(560, 420);

    list_ = new QTableWidget(static_cast<int>(rows.size()), 2, this);
    list_->setObjectName(QStringLiteral("List"));
    list_->setHorizontalHeaderLabels({tr("Function"), tr("Description")});
    list_->horizontalHeaderItem(0)->setToolTip(tr("Double click for sorting"));
    list_->horizontalHeaderItem(1)->setToolTip(tr("Double click for sorting"));
    list_->verticalHeader()->hide();
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setTabKeyNavigation(false);
    list_->setWordWrap(false);
    list_->setShowGrid(false);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setColumnWidth(0, 150);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const function_row& row = rows[static_cast<std::size_t>(r)];
        auto* name = new QTableWidgetItem(QString::fromStdString(row.NAME));
        auto* comments = new QTableWidgetItem(QString::fromStdString(row.COMMENTS));
        name->setData(Qt::UserRole, QString::fromStdString(row.IDENT));
        name->setToolTip(name->text());
        comments->setToolTip(comments->text());
        const bool heading = row.NAME.empty();
        name->setBackground(heading ? heading_background : name_background);
        comments->setBackground(heading ? heading_background : comments_background);
        list_->setItem(r, 0, name);
        list_->setItem(r, 1, comments);
    }
    // The list sorts by a double click on a header.
    connect(list_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { list_->sortItems(section); });
    connect(list_, &QTableWidget::cellActivated, this, [this] { select(); });
    if (list_->rowCount() > 0) list_->setCurrentCell(0, 0);

    auto* ok = new QPushButton(command_icon("ok"), tr("Ok"), this);
    ok->setObjectName(QStringLiteral("CM_Ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(command_icon("cancel"), tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CM_Cancel"));
    connect(ok, &QPushButton::clicked, this, &e_calc_functions::select);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] {
        if (QWidget* owner = parentWidget()) owner->window()->activateWindow();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    list_->setFocus();
}

void e_calc_functions::select() {
    const int row = list_->currentRow();
    if (row < 0 || RetValue) return;
    const std::string name = list_->item(row, 0)->text().toStdString();
    hide();
    // The sheet's window takes the keyboard back for the call to be typed on.
    if (QWidget* owner = parentWidget()) owner->window()->activateWindow();
    pform_.ins_func(name);
    RetValue = true;
    done(QDialog::Accepted);
}

}  // namespace numora::ui
