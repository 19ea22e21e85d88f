// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/help_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_ole/web_pages.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Paths go through one conversion here, so a URL built for setSource and one built for comparison
// have the same form.
QUrl page_url(const std::filesystem::path& page) {
    return QUrl::fromLocalFile(to_qstring(page.string()));
}

// The pages keep to plain HTML; the look is set once here.
const char* page_style =
    "body { font-size: 10pt; }"
    "h1 { font-size: 16pt; font-weight: 600; color: #1f3a5f; margin-bottom: 6px; }"
    "h2 { font-size: 12.5pt; font-weight: 600; color: #1f3a5f; margin-top: 14px; }"
    "h3 { font-size: 11pt; font-weight: 600; margin-top: 10px; }"
    "code, pre { font-family: monospace; color: #203040; }"
    "pre { background-color: #f2f5f9; }"
    "table { border-collapse: collapse; }"
    "th { background-color: #e6ecf3; text-align: left; }"
    "th, td { padding: 3px 6px; }"
    "a { color: #1a5fb4; }"
    "p.note { color: #505050; }";

// The keys are handled by the window (keyPressEvent and navigation_key),
// not as shortcuts: the browser and the list would take them first.
QToolButton* tool_button(QWidget* parent, const char* name, const char* icon, const QString& tip,
                         const QKeySequence& key) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(command_icon(icon));
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    // The key is only shown in the tip, as in "Back (Alt+Left)"; nothing is registered with it. A
    // key changed at a call of this function has to be changed in navigation_key too.
    b->setToolTip(tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                  QStringLiteral(")"));
    return b;
}

}  // namespace

// The browser's source is the one state that the controls share. Buttons, keys, links and the
// topic list all change that source, and sourceChanged then moves the list's selection to match
// through page_changed.
help_window::help_window(help_index index, prompter& messages, desktop_launcher& desktop,
                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      index_(std::move(index)),
      messages_(messages),
      desktop_(desktop) {
    setObjectName(QStringLiteral("Numora_Help"));
    setWindowTitle(QStringLiteral("Numora help"));
    setMinimumSize(560, 360);
    resize(900, 640);

    back_ = tool_button(this, "CM_Help_Back", "back", QStringLiteral("Back"),
                        QKeySequence(Qt::ALT | Qt::Key_Left));
    forward_ = tool_button(this, "CM_Help_Forward", "forward", QStringLiteral("Forward"),
                           QKeySequence(Qt::ALT | Qt::Key_Right));
    auto* home = tool_button(this, "CM_Help_Contents", "home", QStringLiteral("Contents"),
                             QKeySequence(Qt::ALT | Qt::Key_Home));
    // There is no history yet; from here on the browser's two availability signals switch the
    // buttons.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    topics_ = new QListWidget(this);
    topics_->setObjectName(QStringLiteral("Help_Topics"));
    topics_->setWordWrap(true);
    topics_->setSpacing(2);
    // Contents takes row 0, so topic i of the index stands in row i + 1. The row handler below and
    // page_changed both count on this shift.
    topics_->addItem(QStringLiteral("Contents"));
    for (const help_topic& t : index_.topics()) topics_->addItem(to_qstring(t.title));

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("Help_Browser"));
    // With this off the browser follows no link by itself and only reports the click, so that
    // open_link decides where each one goes.
    browser_->setOpenLinks(false);
    browser_->setSearchPaths({to_qstring(index_.folder().string())});
    // A default style sheet applies only to HTML set after it, so it has to be in place before the
    // first page is loaded.
    browser_->document()->setDefaultStyleSheet(QString::fromLatin1(page_style));
    browser_->document()->setDocumentMargin(14);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(topics_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 660});
    splitter->setChildrenCollapsible(false);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(home);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    // Key presses reach the widget with the focus first. The filter lets eventFilter see them
    // before the list or the browser uses them for its own movement.
    topics_->installEventFilter(this);
    browser_->installEventFilter(this);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, &help_window::show_contents);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        run_guarded("help_window.open_link", [&] { open_link(link); });
    });
    // The browser's source() still names the old page while this is sent.
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& page) { page_changed(page); });
    connect(topics_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current entry.
        if (row < 0) return;
        // Row 3, for example, is topics()[2]; its title then leads to the page.
        const std::filesystem::path page =
            row == 0 ? index_.start_page()
                     : index_.page_for(index_.topics()[static_cast<std::size_t>(row - 1)].title);
        // A source that differs only in its fragment counts as the same page: the reader keeps the
        // place and the history gets no second entry.
        if (browser_->source().adjusted(QUrl::RemoveFragment) != page_url(page))
            browser_->setSource(page_url(page));
    });
}

void help_window::show_contents() {
    browser_->setSource(page_url(index_.start_page()));
}

// The modifiers must match exactly: Esc with Shift or Alt+Shift+Left is left to the caller. An Alt
// key counts as handled even when there is no page to go to.
bool help_window::navigation_key(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (event->modifiers() != Qt::AltModifier) return false;
    switch (event->key()) {
        case Qt::Key_Left:
            browser_->backward();
            return true;
        case Qt::Key_Right:
            browser_->forward();
            return true;
        case Qt::Key_Home:
            show_contents();
            return true;
        default:
            return false;
    }
}

// This serves keys that arrive at the window itself, such as those a focused button passes on; the
// list and the browser are covered by eventFilter.
void help_window::keyPressEvent(QKeyEvent* event) {
    if (!navigation_key(event)) QWidget::keyPressEvent(event);
}

bool help_window::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the event here, so the browser does not act on Alt+Left a second time.
    if (event->type() == QEvent::KeyPress && navigation_key(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void help_window::belong_to_modal_dialog() {
    // A modal dialog blocks every window but itself and the windows that
    // belong to it: the help asked for from the dialog belongs to it, so that
    // it comes up in front and can be read, scrolled and clicked while the
    // dialog stays open. Without a dialog the help belongs to no window.
    QWidget* modal = QApplication::activeModalWidget();
    // The window must not become its own owner.
    if (modal == this) modal = nullptr;
    // A widget has no window handle until its native window exists; asking for winId creates it.
    // The same is done for this window below, since ownership is set between the two handles.
    if (modal && !modal->windowHandle()) modal->winId();
    QWindow* owner = modal ? modal->windowHandle() : nullptr;
    if (!windowHandle()) winId();
    // With the owner unchanged the window is not hidden, so asking for another topic does not make
    // it flicker.
    if (windowHandle()->transientParent() == owner) return;
    // Qt decides whether a window is blocked when it is shown.
    if (isVisible()) hide();
    windowHandle()->setTransientParent(owner);
}

// The owner is settled before the window is shown, because belong_to_modal_dialog may hide it and
// counts on the show that follows here.
void help_window::show_topic(std::string_view topic) {
    browser_->setSource(page_url(index_.page_for(topic)));
    belong_to_modal_dialog();
    // A plain show would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

// The title is looked up from the page in the browser, not from the last topic asked for, so it
// also follows links and the history.
QString help_window::current_topic() const {
    const auto title = index_.title_of_page(to_std_string(browser_->source().toLocalFile()));
    return title ? to_qstring(*title) : QString();
}

void help_window::open_link(const QUrl& link) {
    const QString scheme = link.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) {
        (void)open_web_address(messages_, desktop_,
                               to_std_string(link.toString(QUrl::FullyEncoded)));
        return;
    }
    // A relative link starts from the current page: two.html on /a/help/one.html becomes
    // /a/help/two.html.
    const QUrl target = browser_->source().resolved(link);
    // Only the help pages themselves are shown here.
    if (!target.isLocalFile()) return;
    // Both paths are normalised as text before they are compared, so /a/help/../x.html is compared
    // as /a/x.html.
    const QString folder = to_qstring(index_.folder().lexically_normal().string());
    const QString file = to_qstring(
        std::filesystem::path(to_std_string(target.toLocalFile())).lexically_normal().string());
    if (file.startsWith(folder)) browser_->setSource(target);
}

void help_window::page_changed(const QUrl& url) {
    const std::string page = to_std_string(url.toLocalFile());
    // A page without a topic title, such as the start page, selects Contents.
    int row = 0;
    if (const auto title = index_.title_of_page(page)) {
        for (std::size_t i = 0; i < index_.topics().size(); ++i)
            if (index_.topics()[i].title == *title) row = static_cast<int>(i) + 1;
    }
    // Without the block the row handler would run now, find the old page still in source() and
    // load the new one again.
    const QSignalBlocker block(topics_);
    topics_->setCurrentRow(row);
}

qt_help_viewer::qt_help_viewer(std::filesystem::path program_folder, prompter& messages,
                               desktop_launcher& desktop)
    : program_folder_(std::move(program_folder)), messages_(messages), desktop_(desktop) {}

qt_help_viewer::~qt_help_viewer() {
    // The window is made without a parent, so the viewer has to delete it. The QPointer is null if
    // it is gone already, and deleting null does nothing.
    delete window_;
}

void qt_help_viewer::show_help(std::string_view topic) {
    // Closing the window only hides it, so the next call finds the same one with its history; a
    // new one is made only when none exists.
    if (!window_)
        window_ = new help_window(help_index::of_program(program_folder_), messages_, desktop_);
    window_->show_topic(topic);
}

}  // namespace numora::ui
