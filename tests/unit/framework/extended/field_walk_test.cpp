// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll container's walk over the fields of a table, and controls
// whose settings are kept with their form's preferences.
#include <gtest/gtest.h>

#include <fstream>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_extended_objects/e_scroll_container.h"
#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_objects/es_form_prefs.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using testing::framework_tables;

// Answers as a query builder does: a link for linked text fields, a range
// for other texts and numbers, nothing for the rest.
class conditions : public e_scroll_container {
public:
    // Each question as FIELD@TABLE, to show which table name the walk passed on.
    std::vector<std::string> asked;
    // An empty answer means the field gets no control at all, which is how DATE drops out of the
    // walk below. Only text fields are looked up in the links.
    control_class Get_Control_Class(char type, std::string_view field, std::string_view alias,
                                    std::string_view table) override {
        asked.push_back(std::string(field) + "@" + std::string(table));
        // Both link sources are pointers that are null outside a walk, so they are tested before
        // find_link dereferences them.
        if (type == 'C' && links() && system_links())
            if (auto l = find_link(*links(), *system_links(), table, field))
                return {"e_filter_link", l};
        if (type == 'C') return {"e_filter_char", std::nullopt};
        if (type == 'N') return {"e_filter_numeric", std::nullopt};
        return {};
    }
    std::string Get_Control_ClassLib(char, std::string_view, std::string_view,
                                     std::string_view) override {
        return "es_filter";
    }
};

// t_ comes before form_ because form_ is built from its session.
class FieldWalk : public ::testing::Test {
protected:
    // Two sources of links are set up under different table names: the file knows NUMORA_HEADERS,
    // the sys_dlinks table knows H. Which links a test gets therefore tells which name the walk
    // searched with.
    void SetUp() override {
        std::ofstream links(t_.working_folder() / "links.tsv");
        // The two tabs after THEMES leave CHILD_FLD empty, so the key field of that link has to
        // come from a default.
        links << "TABLE\tFIELD\tCHILD_TAB\tCHILD_FLD\tCHILD_NAME\n"
              << "NUMORA_HEADERS\tTHEME\tTHEMES\t\tSelect a theme\n";
        // Closed at once so that the buffered rows are in the file before anything reads it.
        links.close();
        ASSERT_TRUE(ensure_table(t_.db(), "sys_dlinks"));
        t_.add("sys_dlinks", {{"TABLE", value::of_text("H")},
                              {"FIELD", value::of_text("GROUP")},
                              {"CHILD_TAB", value::of_text("GROUPS")},
                              {"CHILD_FLD", value::of_text("CODE")},
                              {"CHILD_NAME", value::of_text("Select a group")}});
        // Opens the table under the alias H, which the walks below name.
        ASSERT_TRUE(form_.Use("numora_headers", "H"));
    }
    framework_tables t_;
    es_form_data form_{t_.session};
};

// With Table set, the links are searched under NUMORA_HEADERS. THEME therefore finds its row in
// the file, while GROUP, listed only under H, becomes a plain text control.
TEST_F(FieldWalk, EachFieldInOrderGetsTheControlItsClassNamesWithMaskCaptionAndLink) {
    conditions c;
    c.Alias = "H";
    c.Table = "NUMORA_HEADERS";
    e_scroll_container::fields_request request;
    request.leave_out = {"IDENT"};
    auto specs = c.Get_Fields_From_Table_Structure(form_, request);
    ASSERT_TRUE(specs);
    std::vector<std::string> names;
    // A control's name is the alias followed by the field, so NAME under H becomes HNAME. The
    // order is that of the table's fields, and the index checks below depend on it.
    for (const auto& s : *specs) names.push_back(s.name);
    // DATE has no class; IDENT is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"HNAME", "HTHEME", "HGROUP", "HCODE", "HPLAN",
                                               "HINCOME", "HSTYLE", "HPARENT_ID"}));
    // The question carries the Table property, although the finished spec has the alias H as its
    // table.
    EXPECT_EQ(c.asked.front(), "NAME@NUMORA_HEADERS");

    const field_control_spec& name = (*specs)[0];
    EXPECT_EQ(name.class_name, "e_filter_char");
    EXPECT_EQ(name.class_library, "es_filter");
    EXPECT_EQ(name.field, "NAME");
    EXPECT_EQ(name.caption, "NAME");
    EXPECT_EQ(name.alias, "H");
    EXPECT_EQ(name.table, "H");
    EXPECT_EQ(name.type, 'C');
    // The mask follows from the width: 70 characters give 70 times X.
    EXPECT_EQ(name.width, 70);
    EXPECT_EQ(name.input_mask, std::string(70, 'X'));
    EXPECT_FALSE(name.link);

    const field_control_spec& theme = (*specs)[1];
    EXPECT_EQ(theme.class_name, "e_filter_link");
    // An ASSERT, since the checks after it dereference the link.
    ASSERT_TRUE(theme.link);
    EXPECT_EQ(theme.link->child_table, "THEMES");
    EXPECT_EQ(theme.link->child_key_field, "IDENT");  // none named
    EXPECT_EQ(theme.link->select_caption, "Select a theme");

    EXPECT_FALSE((*specs)[2].link);  // sys_dlinks names table H, not NUMORA_HEADERS

    // Index 4 is HPLAN, a number one digit wide, hence a mask of a single 9.
    const field_control_spec& plan = (*specs)[4];
    EXPECT_EQ(plan.type, 'N');
    EXPECT_EQ(plan.input_mask, "9");

    // The links are there only while the walk lasts.
    EXPECT_FALSE(c.links());
    // The walk also leaves the session as it was: sys_dlinks is not open afterwards.
    EXPECT_FALSE(t_.session->is_open("sys_dlinks"));
}

// The alias comes from the request here, as the container has neither Alias nor Table. The search
// then runs under H, where sys_dlinks has the GROUP row that the previous test could not reach.
// The name in only is matched without regard to case.
TEST_F(FieldWalk, TheDynamicLinksAnswerWhenTheTableNameIsTheirs) {
    conditions c;
    e_scroll_container::fields_request request;
    request.alias = "H";
    request.only = std::vector<std::string>{"group"};
    auto specs = c.Get_Fields_From_Table_Structure(form_, request);
    ASSERT_TRUE(specs);
    ASSERT_EQ(specs->size(), 1u);
    // Without a Table the alias in capitals names the table.
    ASSERT_TRUE((*specs)[0].link);
    EXPECT_EQ((*specs)[0].link->child_table, "GROUPS");
    EXPECT_EQ((*specs)[0].link->child_key_field, "CODE");
}

// The fixture has H open, yet the walk does not fall back to it. The caller gets no result at all,
// not an empty list of controls.
TEST_F(FieldWalk, AnAliasThatIsNotOpenGivesNothing) {
    conditions c;
    e_scroll_container::fields_request nowhere;
    nowhere.alias = "nowhere";
    EXPECT_FALSE(c.Get_Fields_From_Table_Structure(form_, nowhere));
    EXPECT_FALSE(c.Get_Fields_From_Table_Structure(form_, {}));  // no alias at all
}

// A control that keeps one number of its own.
class kept_number : public es_prefs_control {
public:
    // The suffix is the control's part of the variable name, so two controls on one form need
    // different ones to keep their values apart.
    explicit kept_number(std::string suffix) : suffix_(std::move(suffix)) {}
    double number = 0;
    std::vector<std::string> calls;
    // Creates the variable with the current number. It writes the same as the store below; the two
    // differ only in what they add to calls, which lets the test check the order.
    void Preferences_declare_memvars(program_registry& r, std::string_view mask) override {
        calls.push_back("declare");
        r.set_number(es_form_prefs::memvar(mask, suffix_), number);
    }
    void Preferences_store_to_memvar(program_registry& r, std::string_view mask) override {
        calls.push_back("store");
        r.set_number(es_form_prefs::memvar(mask, suffix_), number);
    }
    // The variable may be missing or hold something other than a number; number then keeps its
    // value.
    void Preferences_load_from_memvar(program_registry& r, std::string_view mask) override {
        calls.push_back("load");
        if (const value* v = r.find(es_form_prefs::memvar(mask, suffix_)); v && v->is_number())
            number = v->number;
    }

private:
    std::string suffix_;
};

// Notes what the watched control holds at the moment of the layout. That shows whether its value
// was loaded before Check_sizes or only after it. The fixed form name makes two instances share
// their stored preferences.
class named_form : public es_form_prefs {
public:
    using es_form_prefs::es_form_prefs;
    int layouts = 0;
    // Starts at -1, a value no control here is given, so a layout that never read the control
    // can't pass for one that did.
    double separator_seen = -1;
    // Not owned, and null on the form that only saves.
    kept_number* watched = nullptr;
    void Check_sizes() override {
        ++layouts;
        if (watched) separator_seen = watched->number;
    }

protected:
    std::string form_name() const override { return "e_explorer"; }
};

// One form saves and goes out of scope, then a second with fresh controls loads. Between them the
// registry is checked to hold no ESPREFS variable, so the 180 the second form sees must come from
// the stored preferences and not from memory.
TEST(FormPrefsControls, AControlsValuesAreStoredWithTheFormsAndAppliedBeforeTheLayout) {
    framework_tables t;
    ASSERT_TRUE(ES_Prefs_Init(*t.session));
    {
        named_form f(t.registry);
        kept_number separator("Separator"), order("Order");
        separator.number = 180;
        order.number = 3;
        f.add_prefs_control(&separator);
        f.add_prefs_control(&order);
        // Adding the same control again has no effect. Were it listed twice, order.calls would
        // hold four entries instead of declare and store.
        f.add_prefs_control(&order);  // once is enough
        ASSERT_TRUE(f.Preferences_Save(*t.session));
        EXPECT_EQ(separator.calls, (std::vector<std::string>{"declare", "store"}));
        EXPECT_EQ(order.calls.size(), 2u);
    }
    EXPECT_TRUE(t.registry.with_prefix("ESPREFS").empty());

    named_form f(t.registry);
    kept_number separator("Separator"), gone("Order");
    f.add_prefs_control(&separator);
    f.add_prefs_control(&gone);
    // A value for Order was saved, but a removed control is not called at all, neither to declare
    // nor to load.
    f.remove_prefs_control(&gone);
    f.watched = &separator;
    ASSERT_TRUE(f.Preferences_Load(*t.session));
    EXPECT_EQ(separator.number, 180);
    EXPECT_EQ(f.separator_seen, 180);
    // The load causes exactly one layout, after the controls have their values.
    EXPECT_EQ(f.layouts, 1);
    EXPECT_TRUE(gone.calls.empty());
}

}  // namespace
}  // namespace numora
