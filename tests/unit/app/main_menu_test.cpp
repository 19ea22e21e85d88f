// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: the entries a build shows, their separators and access
// keys, and the enabling rules of "Save" and "Delete...".
#include "app/main_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "_hollin/es_documents/es_doc_main_container.h"
#include "support/document_fixture.h"

namespace numora {
namespace {

using ::testing::ElementsAre;

// Checks the fixed table of the main menu, the shorter menu that available_menu makes from it, and
// the rules that enable single entries. The predicate given to available_menu says which
// identifiers have a command, and the tests use it to ask for the whole menu or a part. layout
// writes a menu as one line of text per pad, so that the order of entries and separators can be
// compared at once. The enabling tests call entry_enabled with a document whose state they set by
// hand.
std::vector<std::string> layout(const std::vector<menu_pad>& menu) {
    std::vector<std::string> out;
    for (const menu_pad& pad : menu) {
        std::string line = std::string(pad.prompt) + ":";
        for (const menu_entry& e : pad.entries)
            line += e.separator() ? " -" : " " + std::string(e.identifier);
        out.push_back(line);
    }
    return out;
}

TEST(MainMenu, TheFullTableHasEveryPadWithItsAccessKeyAndEveryIdentifier) {
    const auto& pads = main_menu_table();
    std::string keys;
    std::size_t entries = 0;
    for (const menu_pad& p : pads) {
        keys += p.access_key;
        // The access key of a pad is the first letter of its prompt, so a renamed pad needs its
        // key changed too.
        EXPECT_EQ(p.prompt.front(), p.access_key);
        // Separators stand in the same list as the entries and must not be counted as commands.
        for (const menu_entry& e : p.entries) entries += e.separator() ? 0 : 1;
    }
    EXPECT_EQ(keys, "CEIPTH");
    EXPECT_EQ(entries, 42u);
    const auto all = layout(available_menu([](std::string_view) { return true; }));
    EXPECT_EQ(
        all[0],
        "Calculation: NEW SAVE OPEN FIND PROPERTIES - DELETE - PRINT WORD EXCEL EMAIL - EXIT");
    EXPECT_EQ(all[1], "Edit: UNDO REDO - CUT COPY PASTE - SELECT_ALL");
}

TEST(MainMenu, TheStandardKeysAreOnTheirEntriesAndNoKeyIsTwice) {
    std::map<std::string, std::string> keys;  // identifier -> its keys
    std::set<std::string_view> taken;
    for (const menu_pad& pad : main_menu_table())
        for (const menu_entry& e : pad.entries)
            for (const std::string_view k : {e.shortcut, e.other_shortcut}) {
                // An empty text means that the entry has no key. Without this line the second such
                // entry would be reported as a duplicate.
                if (k.empty()) continue;
                EXPECT_TRUE(taken.insert(k).second) << k;
                std::string& text = keys[std::string(e.identifier)];
                // An entry with two keys gets both in one text with a blank between them, the
                // shortcut first, as REDO shows with "Ctrl+Shift+Z Ctrl+Y".
                text += (text.empty() ? "" : " ") + std::string(k);
            }
    EXPECT_EQ(keys, (std::map<std::string, std::string>{
                        {"NEW", "Ctrl+N"},
                        {"OPEN", "Ctrl+O"},
                        {"SAVE", "Ctrl+S"},
                        {"FIND", "Ctrl+F"},
                        {"PRINT", "Ctrl+P"},
                        {"EXIT", "Ctrl+Q"},
                        {"HELP", "F1"},
                        {"UNDO", "Ctrl+Z"},
                        {"REDO", "Ctrl+Shift+Z Ctrl+Y"},
                        {"CUT", "Ctrl+X"},
                        {"COPY", "Ctrl+C"},
                        {"PASTE", "Ctrl+V"},
                        {"SELECT_ALL", "Ctrl+A"},
                    }));
    // The keys stay with their entries in the menu a build shows.
    for (const menu_pad& pad : available_menu([](std::string_view id) { return id == "SAVE"; }))
        for (const menu_entry& e : pad.entries) EXPECT_EQ(e.shortcut, "Ctrl+S");
}

TEST(MainMenu, EntriesWithoutACommandAreLeftOutWithTheirSeparatorsAndEmptyPads) {
    const std::set<std::string_view> built = {"NEW",        "SAVE",    "OPEN",
                                              "PROPERTIES", "DELETE",  "DELETE_LINE",
                                              "INSERT_IF",  "INDEXES", "HELP"};
    // FIND is not in the set, so it goes from between OPEN and PROPERTIES. The separator before
    // DELETE stays because entries remain on both sides, while those after it go together with the
    // groups they set apart. Pads left without an entry, such as Edit, go altogether.
    const auto menu = available_menu([&](std::string_view id) { return built.contains(id); });
    EXPECT_THAT(layout(menu),
                ElementsAre("Calculation: NEW SAVE OPEN PROPERTIES - DELETE",
                            "Items: DELETE_LINE - INSERT_IF", "Tools: INDEXES", "Help: HELP"));
}

TEST(MainMenu, EveryEntryOfAPadGetsAnAccessKeyOfItsOwn) {
    for (const menu_pad& pad : available_menu([](std::string_view) { return true; })) {
        // The set is made anew for each pad, since an access key has to be unique only within its
        // own pad.
        std::set<char> keys;
        for (const menu_entry& e : pad.entries) {
            if (e.separator()) continue;
            // The index is -1 when a prompt has no access key. The assertion ends the test here,
            // before the index is used on the prompt.
            ASSERT_GE(e.access_index, 0) << e.prompt;
            // Capital and small letters count as the same key, so both are compared as capitals.
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values.
            const char k = static_cast<char>(
                std::toupper(static_cast<unsigned char>(e.prompt[e.access_index])));
            EXPECT_TRUE(keys.insert(k).second) << pad.prompt << ": " << e.prompt;
        }
    }
    // The mark goes in front of the letter at the given index, and index 7 is the t of "text". An
    // ampersand that belongs to the prompt is doubled so that it is not read as a mark, and -1
    // leaves the prompt without one.
    EXPECT_EQ(prompt_with_access_key("Insert text line", 7), "Insert &text line");
    EXPECT_EQ(prompt_with_access_key("A & B", 4), "A && &B");
    EXPECT_EQ(prompt_with_access_key("New", -1), "New");
}

// A document whose commands all succeed, with a history as it is told.
class menu_document final : public es_doc_main_container {
public:
    using es_doc_main_container::es_doc_main_container;
    bool New() override { return true; }
    bool Save() override { return true; }
    bool Load(std::string_view) override { return true; }
    bool Delete() override { return true; }
    // These two answer from the flags below, so a test can set any state of the history without
    // making edits.
    bool can_undo() const override { return undo; }
    bool can_redo() const override { return redo; }
    bool undo = false, redo = false;
};

TEST(MainMenu, SaveWhileModifiedAndDeleteUnlessNew) {
    testing::document_fixture fx;
    menu_document d(fx.prompter(), fx.launcher());
    const auto& calculation = main_menu_table()[0].entries;
    const menu_entry& save = calculation[1];
    // Positions in the pad count the separators as well. DELETE is the seventh item, after five
    // entries and one separator, and the assertions below catch a table whose order has changed.
    const menu_entry& remove = calculation[6];
    ASSERT_EQ(save.identifier, "SAVE");
    ASSERT_EQ(remove.identifier, "DELETE");
    struct {
        bool blank, modified, save_enabled, delete_enabled;
    } cases[] = {
        {true, false, false, false},
        {true, true, true, false},
        {false, false, false, true},
        {false, true, true, true},
    };
    // The four cases are all combinations of the two flags. Save follows Modified alone and Delete
    // follows ThisIs_Blank alone, so a new document with changes can be saved but not deleted, and
    // the entry at index 0 is enabled in each of them.
    for (const auto& c : cases) {
        d.ThisIs_Blank = c.blank;
        d.Modified = c.modified;
        EXPECT_EQ(entry_enabled(save, d), c.save_enabled);
        EXPECT_EQ(entry_enabled(remove, d), c.delete_enabled);
        EXPECT_TRUE(entry_enabled(calculation[0], d));
    }
}

TEST(MainMenu, UndoAndRedoFollowTheDocumentsHistory) {
    testing::document_fixture fx;
    menu_document d(fx.prompter(), fx.launcher());
    const auto& edit = main_menu_table()[1].entries;
    ASSERT_EQ(edit[0].identifier, "UNDO");
    ASSERT_EQ(edit[1].identifier, "REDO");
    // Going through all four combinations shows that neither entry depends on the other's flag.
    for (const bool undo : {false, true})
        for (const bool redo : {false, true}) {
            d.undo = undo;
            d.redo = redo;
            EXPECT_EQ(entry_enabled(edit[0], d), undo);
            EXPECT_EQ(entry_enabled(edit[1], d), redo);
        }
}

}  // namespace
}  // namespace numora
