// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/e_calculator_object.h"

#include <algorithm>
#include <cmath>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_app/shell_commands.h"
#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_ole/web_pages.h"
#include "calories/eaten_export.h"
#include "documents/calc_report.h"
#include "documents/calculation_export.h"
#include "documents/document_storage.h"
#include "documents/e_calc_explorer.h"
#include "documents/sheet_storage.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"
#include "platform/utf8_text.h"
#include "sheet/sheet_layout.h"

namespace numora {

int layout_for_lines(const std::vector<line_record>& lines) {
    const bool dish = std::any_of(lines.begin(), lines.end(), [](const line_record& l) {
        return l.VARIABLE.find("DISH") != std::string::npos;
    });
    return dish ? calorie_style : default_style;
}

int start_style(std::optional<double> argument, int style_count) {
    if (!argument || !std::isfinite(*argument)) return default_style;
    const double n = std::trunc(*argument);
    if (n < 1 || n > style_count) return default_style;
    return static_cast<int>(n);
}

e_calculator_object::e_calculator_object(const app_context& context, es_form_data& form)
    : es_doc_main_container(context.messages, context.desktop),
      Calculation(context.messages, context.registry, context.time, context.program_folder),
      Food_Sel([this](std::string_view alias) { (void)Food_Set_Found(alias); }),
      context_(context),
      form_(form),
      store_(form),
      commands_(*this),
      patterns_(*this),
      calories_(*this) {
    Main_Table = tables::numora_headers;
    Alias = tables::numora_headers;
    Except_Fields = "PARENT_ID";
    Explorer_Form = "e_calc_explorer";
    Common_Controls_Page = web_page_address(context.registry, web_page::common_controls);
    CM_Properties.visible = true;
    Cb_Style_List = {std::string(default_style_box_name), std::string(calorie_style_box_name)};
    set_session(&form_.session());
    Calculation.set_table_access(&form_);
    sheet_subscription_ = Calculation.subscribe(*this);
    if (context.functions) {
        Calculation.set_function_library(context.functions);
        functions_subscription_ = context.functions->subscribe(*this);
        add_command("RECOMPILE_FUNCTIONS", [this] { (void)compile_functions(); });
    }
    add_command("EATEN_EXPORT_EXCEL", [this] { (void)Eaten_Export_Excel(); });

    Name_.Check_Value = [this](es_doc_textbox& box) { return check_name(box); };
    Name_.Change_Event = [this](es_doc_textbox& box) {
        Changed_Object = &box;
        Change_Event();
    };
}

e_calculator_object::~e_calculator_object() {
    sheet_subscription_.reset();
    // Releasing the dialog must not stop the framework's clean-up.
    try {
        properties_.reset();
    } catch (...) {
    }
    Destroy();
}

// --- start -------------------------------------------------------------------------

bool e_calculator_object::Init_Properties() {
    properties_ = std::make_unique<e_calc_properties>(*this, context_.time.today());
    return true;
}

bool e_calculator_object::Init_Calculator(std::optional<double> style) {
    if (!store_.open_tables() || !Calculation.Init() || !Init_Properties()) return false;
    // The library of an earlier run, made callable without a build.
    if (context_.functions) {
        const std::string working = ES_AppDataDir(context_.registry);
        if (!working.empty() && std::filesystem::exists(udf_source_file(working)))
            (void)load_udf_library(working, *context_.functions);
    }
    // A styles table that cannot be read leaves the two built-in layouts.
    (void)Read_Styles();
    if (style && *style != 0) Cb_Style = start_style(style, static_cast<int>(Cb_Style_List.size()));
    Set_Style(Cb_Style);
    (void)New();
    Modified = false;
    ThisIs_Blank = true;
    Show_Status();
    return true;
}

// --- user-defined functions ---------------------------------------------------------------

bool e_calculator_object::compile_functions() {
    if (!context_.functions) return false;
    const std::string working = ES_AppDataDir(context_.registry);
    if (working.empty()) return false;
    return E_Numora_Compile_UDF(form_, working, *context_.functions, &messages());
}

void e_calculator_object::build_missing_functions() {
    if (!context_.functions) return;
    const std::string working = ES_AppDataDir(context_.registry);
    if (working.empty() || std::filesystem::exists(udf_source_file(working))) return;
    if (functions_stored(form_)) (void)compile_functions();
}

void e_calculator_object::library_changed() {
    if (Calculation.size() > 0) Calculation.calc_line();
}

// --- the framework's operations -------------------------------------------------------

bool e_calculator_object::New() {
    Name_.Value.clear();
    Name_.Last_Value.clear();
    sheet_storage::New(Calculation);
    // New, loaded or seeded lines: nothing before them can be undone.
    Calculation.clear_history();
    return true;
}

bool e_calculator_object::Save() {
    if (trim_blanks(Name_.Value).empty()) {
        Name_.Enabled = true;
        if (window_) window_->focus_name_box();
        messages().warning("Can not save a calculation without name !", "Sorry !");
        return false;
    }
    // The name is listed on one line wherever it is shown (the explorer,
    // numora-calc --list): a pasted line break or control character is
    // refused here, before anything is stored.
    if (const std::string problem = name_text_problem(Name_.Value); !problem.empty()) {
        Name_.Enabled = true;
        if (window_) window_->focus_name_box();
        messages().warning(problem, "Sorry !");
        return false;
    }
    if (Cb_Style == calorie_style) return Store();
    if (!properties_) return false;
    properties_->show(e_calc_properties::state::storing);
    if (window_) window_->show_properties(*properties_);
    return false;
}

bool e_calculator_object::Store() {
    if (!properties_) return false;
    const calc_properties p = properties_->values();
    if (const auto problem = check_properties(p)) {
        messages().warning(*problem, "Sorry !");
        return false;
    }
    document_header h;
    h.IDENT = Calculation.Ident();
    h.NAME = std::string(trim_trailing(Name_.Value));
    h.THEME = p.THEME;
    h.GROUP = p.GROUP;
    h.DATE = p.DATE;
    h.CODE = p.CODE;
    h.PLAN = p.PLAN;
    h.INCOME = p.INCOME;
    h.STYLE = CStyle.empty() ? std::string(default_style_ident) : CStyle;
    return save_with_header(Calculation, Main_Table, h);
}

void e_calculator_object::properties_stored() {
    // A pattern stored from the dialog is no store of the calculation: it
    // stays as new and as changed as it was, so that closing still asks.
    if (patterns_.storing()) {
        patterns_.stored();
        return;
    }
    // The calculation is in the tables now: it is no longer new, so that it
    // can be deleted and a change of style does not start a new sheet over
    // the stored lines.
    mark_stored();
}

bool e_calculator_object::Load(std::string_view ident) {
    if (!properties_) return false;
    const std::string id = trimmed(ident);
    // The sheet takes the identifier only once the lines are read: a load
    // that fails, or runs out of memory, leaves the calculation shown under
    // its own identifier.
    if (!sheet_storage::load(Calculation, id)) return false;
    Calculation.clear_history();

    calc_properties shown = properties_->values();
    std::string name;
    calc_properties header = shown;
    header.THEME.clear();
    header.GROUP.clear();
    header.CODE.clear();
    std::string style = CStyle;

    if (const auto found = store_.find_header(Calculation.Ident())) {
        name = found->NAME;
        header.THEME = found->THEME;
        header.GROUP = found->GROUP;
        header.CODE = found->CODE;
        header.DATE = found->DATE;
        header.PLAN = static_cast<int>(found->PLAN);
        header.INCOME = static_cast<int>(found->INCOME);
        style = found->STYLE;
    }

    Name_.Value = name;
    Name_.Last_Value = name;
    calc_properties dialog = shown;
    dialog.DATE = header.DATE;
    dialog.CODE = header.CODE;
    properties_->set_values(dialog);
    CStyle = style;
    Load_Properties(header);

    Cb_Style = layout_for_lines(Calculation.lines());
    ThisIs_Blank = false;
    if (Cb_Style != Calculation._style()) {
        loading_ = true;
        Set_Style(Cb_Style);
        loading_ = false;
    }
    // A line of a dish makes it a calorie calculation whatever it was saved
    // in; otherwise it opens in the style it was saved in, also when
    // another user style was shown before.
    const std::string wanted = Cb_Style == calorie_style ? std::string(calorie_style_ident) : style;
    // Still part of the load: a calorie layout applied here keeps the meal
    // group stored with the calculation.
    loading_ = true;
    if (const auto n = user_style_number(Styles, wanted)) {
        Cb_Style = *n;
        Set_Style(Cb_Style);
    } else {
        // Not among the styles read last: read them again (it may be new);
        // a deleted style opens the default layout.
        CStyle = wanted;
        (void)Read_Styles();
    }
    loading_ = false;
    // The box shows the meal the calculation was stored with.
    if (pn_cl_) pn_cl_->load();
    return true;
}

void e_calculator_object::Load_Properties(const calc_properties& from_header) {
    if (!properties_) return;
    calc_properties p = properties_->values();
    p.THEME = from_header.THEME;
    p.GROUP = from_header.GROUP;
    if (from_header.PLAN >= 1 && from_header.PLAN <= 3) p.PLAN = from_header.PLAN;
    if (from_header.INCOME >= 1 && from_header.INCOME <= 3) p.INCOME = from_header.INCOME;
    properties_->set_values(p);
}

bool e_calculator_object::Delete() {
    const std::string ident = trimmed(Calculation.Ident());
    if (ident.empty()) return false;
    if (!delete_document(form_, calculations_family, ident).has_value()) return false;
    // The explorer's list loses it at once; a failure there changes nothing.
    if (explorer_form* explorer = Explorer_Object()) {
        try {
            explorer->document_deleted(ident);
        } catch (...) {
        }
    }
    return true;
}

void e_calculator_object::Set_Explorer_Properties(explorer_form& explorer) {
    if (auto* calc = dynamic_cast<calc_explorer_settings*>(&explorer)) calc->set_style(Cb_Style);
}

bool e_calculator_object::Properties() {
    if (!properties_) return false;
    properties_->show(e_calc_properties::state::viewing);
    if (window_) window_->show_properties(*properties_);
    return false;
}

bool e_calculator_object::Reports() {
    if (!window_) return false;
    if (Cb_Style == calorie_style) return Calorie_Reports();
    const std::optional<int> position = window_->choose_print_menu();
    const std::optional<report_kind> kind = position ? report_kind_at(*position) : std::nullopt;
    if (!kind) return false;
    return report(Calculation, *kind, Name_.Value,
                  {context_.messages, context_.desktop, window_->printer(), context_.program_folder,
                   ES_AppDataDir(context_.registry)});
}

bool e_calculator_object::Calorie_Reports() {
    if (!window_) return false;
    const std::optional<calorie_report_choice> choice = window_->choose_calorie_report();
    if (!choice) return false;
    return print_calorie_report(
        form_, *choice,
        {context_.messages, context_.desktop, window_->printer(), context_.program_folder});
}

bool e_calculator_object::Eaten_Export_Excel() {
    if (!window_) return false;
    const civil_date today = context_.time.today();
    date_interval_values dates{civil_date{today.year, today.month, 1}, today};
    if (!window_->choose_date_interval(eaten_export_caption, dates)) return false;
    return export_eaten(form_, {dates.first, dates.last},
                        {context_.messages, context_.desktop, ES_AppDataDir(context_.registry)});
}

void e_calculator_object::Show_Status() {
    // The lines as they are when the document is unchanged are the ones an
    // undo may bring back as unchanged; any other change of the document
    // (its name, its properties, its style) no undo of lines takes back.
    if (!Modified)
        Calculation.mark_clean();
    else if (!sheet_telling_)
        Calculation.forget_clean();
    Calculation.show_status();
    Name_.Enabled = ThisIs_Blank;
    CM_Find.visible = can_find();
    CM_Open.visible = can_open();
    CM_Reports.visible = has_command("PRINT");
    CM_Properties.visible = Cb_Style != calorie_style;
    es_doc_main_container::Show_Status();
}

void e_calculator_object::sheet_modified() {
    sheet_telling_ = true;
    Set_Modified();
    sheet_telling_ = false;
}

void e_calculator_object::history_moved(bool clean) {
    sheet_telling_ = true;
    Modified = !clean;
    Show_Status();
    sheet_telling_ = false;
}

void e_calculator_object::GotFocus() {
    if (properties_ && properties_->visible()) properties_->document_got_focus();
}

// --- styles -------------------------------------------------------------------------

bool e_calculator_object::Read_Styles() {
    Cb_Style_List = {std::string(default_style_box_name), std::string(calorie_style_box_name)};
    Styles.clear();
    auto styles = style_table(form_).read();
    if (styles) {
        Styles = std::move(*styles);
        for (const style_row& r : Styles) Cb_Style_List.push_back(r[2]);
    }
    Cb_Style = style_number_of(CStyle, Styles);
    if (Cb_Style == default_style) CStyle = std::string(default_style_ident);
    Set_Style(Cb_Style);
    return styles.has_value();
}

void e_calculator_object::Set_Style(int n) {
    // A number no style has (no user style is left for it) shows the
    // default layout.
    if (n < default_style || n >= first_user_style + static_cast<int>(Styles.size()))
        n = default_style;
    CStyle = std::string(default_style_ident);
    if (n == calorie_style) {
        CStyle = std::string(calorie_style_ident);
        if (!pn_cl_) pn_cl_ = std::make_unique<e_calories_panel>(*this, calories_);
        if (!cm_nm_) cm_nm_ = std::make_unique<e_numora_cm_names>(*this, calories_);
        // A load keeps the group the calculation was stored with.
        if (!loading_) (void)pn_cl_->set_group(false);
        store_.add_calorie_theme();
        if (properties_) properties_->Theme = std::string(calorie_theme_ident);
    } else {
        pn_cl_.reset();
        cm_nm_.reset();
    }
    Calculation.set_style(n);
    if (n >= first_user_style) {
        const style_row& r = Styles[static_cast<std::size_t>(n - first_user_style)];
        CStyle = r[0];
        // A user style starts from the default layout every time, so that a
        // caption emptied since it was last applied goes back to its own.
        Calculation.set_default_style();
        Calculation.change_columns(changes_of(r));
    }
    // A new, untouched calculation gets the seed lines of its layout.
    if (ThisIs_Blank && !Modified && !loading_) {
        sheet_storage::New(Calculation);
        Calculation.clear_history();
    }
    if (window_) window_->style_applied(n);
    Show_Status();
}

void e_calculator_object::styles_edited() {
    // The style shown stays when it is still there, with what was changed
    // in it; a style deleted meanwhile gives way to the default layout.
    (void)Read_Styles();
}

void e_calculator_object::choose_style(int n) {
    if (n < 1 || n > static_cast<int>(Cb_Style_List.size())) return;
    Cb_Style = n;
    Set_Style(n);
    Set_Modified();
}

// --- the name box -------------------------------------------------------------------

bool e_calculator_object::check_name(es_doc_textbox& box) {
    if (Cb_Style != calorie_style) return true;
    box.Value = to_upper_ascii(box.Value);
    const std::string name = trimmed(box.Value);
    if (name.empty() || !store_.is_new_name(name)) return true;
    return messages().ask_yes_no(
        "This name is not found in previous calculations ! Is " + name + " a new name ?",
        "Confirm !");
}

void e_calculator_object::name_label_double_click() {
    Name_.Enabled = true;
    if (window_) window_->focus_name_box();
}

void e_calculator_object::name_box_left() {
    if (!ThisIs_Blank) Name_.Enabled = false;
}

// --- closing and the shell ------------------------------------------------------------

bool e_calculator_object::CM_Close_Click() {
    if (!QueryUnload()) return false;
    if (window_) window_->close_window();
    return true;
}

bool e_calculator_object::Recreate_Indexes() {
    return ::numora::Recreate_Indexes(
        messages(), context_.registry, [this] { return QueryUnload(); },
        [this] {
            if (window_) window_->close_window();
        });
}

bool e_calculator_object::Export_Excel() {
    return export_excel(Calculation, form_, context_, trim_blanks(Name_.Value));
}

bool e_calculator_object::Export_Word() {
    return export_word_or_send_email(Calculation, context_, trim_blanks(Name_.Value), false);
}

bool e_calculator_object::Send_Email() {
    return export_word_or_send_email(Calculation, context_, trim_blanks(Name_.Value), true);
}

}  // namespace numora
