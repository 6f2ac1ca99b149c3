// The widget and dialog shortcuts in a real X server: the program starts its
// own Xvfb on a free display, builds widgets with each call and checks what
// was made, and runs dialogs that a timer of the test drives while the
// dialog's nested main loop runs. Each dialog is photographed from the X
// server into SCREENSHOT_DIR.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool, ...) would clash with it.
#include <X11/Xlib.h>
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>

#include "widget_shortcuts.h"

extern char **environ;

namespace {

int toolkit_complaints;  // warnings and criticals logged by GLib, GObject or GTK+

void count_complaint(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer) {
    if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) ++toolkit_complaints;
    g_log_default_handler(domain, level, message, nullptr);
}

// A dialog whose nested loop never ends would hold the program for ever: a
// generous alarm ends it with a failure instead (and Xvfb, with -terminate,
// follows it).
extern "C" void program_stuck(int) {
    static const char text[] = "the program did not finish: a main loop did not end\n";
    ssize_t ignored = write(2, text, sizeof text - 1);
    (void)ignored;
    _exit(1);
}

// An Xvfb of the program's own: it picks a free display and tells its number
// through a pipe, so programs running side by side never share one.
class x_server : public ::testing::Environment {
  public:
    void SetUp() override {
        struct sigaction action {};
        action.sa_handler = program_stuck;
        sigaction(SIGALRM, &action, nullptr);
        alarm(300);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::string fd = std::to_string(fds[1]);
        // -terminate: the server ends when its last client goes, so it does
        // not outlive this program even when the program dies.
        const char *argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                              "-terminate", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        ASSERT_EQ(spawned, 0) << "Xvfb could not be started";
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
        for (const char *domain : {"Gtk", "Gdk", "GLib", "GLib-GObject"})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_MASK), count_complaint, nullptr);
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    pid_t pid_ = -1;
};

[[maybe_unused]] auto *const server = ::testing::AddGlobalTestEnvironment(new x_server);

// Runs the main loop until nothing is pending.
void settle() {
    while (gtk_events_pending()) gtk_main_iteration();
}

std::vector<GtkWidget *> children(GtkWidget *container) {
    std::vector<GtkWidget *> out;
    GList *list = gtk_container_get_children(GTK_CONTAINER(container));
    for (GList *l = list; l; l = l->next) out.push_back(GTK_WIDGET(l->data));
    g_list_free(list);
    return out;
}

struct packing {
    gboolean expand, fill;
    guint padding;
    GtkPackType type;
    bool operator==(const packing &) const = default;
};

packing packing_of(GtkWidget *box, GtkWidget *child) {
    packing p{};
    gtk_box_query_child_packing(GTK_BOX(box), child, &p.expand, &p.fill, &p.padding, &p.type);
    return p;
}

class shortcuts : public ::testing::Test {
  protected:
    GtkWidget *window = nullptr, *holder = nullptr;
    int complaints_before = 0;

    void SetUp() override {
        complaints_before = toolkit_complaints;
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(window), "main");
        holder = gtk_vbox_new(FALSE, 0);
        gtk_container_add(GTK_CONTAINER(window), holder);
        // Something already in the box: new widgets go after it.
        gtk_box_pack_start(GTK_BOX(holder), gtk_label_new("first"), FALSE, FALSE, 0);
        gtk_widget_show_all(window);
        settle();
    }
    void TearDown() override {
        gtk_widget_destroy(window);
        settle();
        EXPECT_EQ(toolkit_complaints, complaints_before) << "the toolkit complained (see the log above)";
    }
};

// Every shortcut packs its widget at the end of the start side of the given
// box, with the given packing, and shows it.
TEST_F(shortcuts, each_call_packs_its_widget_and_shows_it) {
    struct row {
        const char *name;
        std::function<GtkWidget *(GtkWidget *)> make;  // returns the widget packed into the box
        GType type;                                    // its exact type
        packing packed;
    };
    auto last = [](GtkWidget *box) { return children(box).back(); };
    auto frame_of = [](GtkWidget *inner) { return gtk_widget_get_parent(inner); };
    const row rows[] = {
        {"label", [](GtkWidget *b) { return gtk_label_new_in_box("_Run", b, TRUE, FALSE, 3); }, GTK_TYPE_LABEL,
         {TRUE, FALSE, 3, GTK_PACK_START}},
        {"vertical separator",
         [&](GtkWidget *b) {
             gtk_vseparator_new_in_box(b, 4);
             return last(b);
         },
         GTK_TYPE_VSEPARATOR, {FALSE, FALSE, 4, GTK_PACK_START}},
        {"horizontal separator",
         [&](GtkWidget *b) {
             gtk_hseparator_new_in_box(b, 0);
             return last(b);
         },
         GTK_TYPE_HSEPARATOR, {FALSE, FALSE, 0, GTK_PACK_START}},
        {"vertical box", [](GtkWidget *b) { return gtk_vbox_new_in_box(FALSE, 3, 2, b, TRUE, TRUE, 5); },
         GTK_TYPE_VBOX, {TRUE, TRUE, 5, GTK_PACK_START}},
        {"horizontal box", [](GtkWidget *b) { return gtk_hbox_new_in_box(TRUE, 0, 0, b, FALSE, TRUE, 0); },
         GTK_TYPE_HBOX, {FALSE, TRUE, 0, GTK_PACK_START}},
        {"framed vertical box",
         [&](GtkWidget *b) { return frame_of(gtk_vbox_framed_new_in_box("Axes", TRUE, 7, 4, b, TRUE, FALSE, 1)); },
         GTK_TYPE_FRAME, {TRUE, FALSE, 1, GTK_PACK_START}},
        {"framed horizontal box",
         [&](GtkWidget *b) {
             return frame_of(gtk_hbox_framed_new_in_box("Spindle", FALSE, 2, 9, b, FALSE, FALSE, 6));
         },
         GTK_TYPE_FRAME, {FALSE, FALSE, 6, GTK_PACK_START}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        const size_t before = children(holder).size();
        GtkWidget *packed = r.make(holder);
        ASSERT_NE(packed, nullptr);
        EXPECT_EQ(G_OBJECT_TYPE(packed), r.type) << G_OBJECT_TYPE_NAME(packed);
        auto now = children(holder);
        ASSERT_EQ(now.size(), before + 1);
        EXPECT_EQ(now.back(), packed);
        EXPECT_TRUE(packing_of(holder, packed) == r.packed);
        EXPECT_TRUE(GTK_WIDGET_VISIBLE(packed));
    }
    settle();
}

// The boxes get homogeneity, spacing and border width; the framed ones come
// back as the box inside the frame, and the frame carries the label.
TEST_F(shortcuts, boxes_get_their_settings) {
    struct row {
        const char *name;
        std::function<GtkWidget *(GtkWidget *)> make;
        GType type;
        gboolean homogeneous;
        gint spacing;
        guint border;
        const char *frame_label;  // null: not framed
    };
    const row rows[] = {
        {"vertical", [](GtkWidget *b) { return gtk_vbox_new_in_box(TRUE, 6, 3, b, TRUE, TRUE, 0); }, GTK_TYPE_VBOX,
         TRUE, 6, 3, nullptr},
        {"horizontal", [](GtkWidget *b) { return gtk_hbox_new_in_box(FALSE, 0, 11, b, TRUE, TRUE, 0); },
         GTK_TYPE_HBOX, FALSE, 0, 11, nullptr},
        {"framed vertical",
         [](GtkWidget *b) { return gtk_vbox_framed_new_in_box("Axes", FALSE, 4, 2, b, TRUE, TRUE, 0); },
         GTK_TYPE_VBOX, FALSE, 4, 2, "Axes"},
        {"framed horizontal",
         [](GtkWidget *b) { return gtk_hbox_framed_new_in_box("Feed", TRUE, 9, 0, b, TRUE, TRUE, 0); },
         GTK_TYPE_HBOX, TRUE, 9, 0, "Feed"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        GtkWidget *box = r.make(holder);
        EXPECT_EQ(G_OBJECT_TYPE(box), r.type);
        EXPECT_EQ(gtk_box_get_homogeneous(GTK_BOX(box)), r.homogeneous);
        EXPECT_EQ(gtk_box_get_spacing(GTK_BOX(box)), r.spacing);
        EXPECT_EQ(gtk_container_get_border_width(GTK_CONTAINER(box)), r.border);
        EXPECT_TRUE(GTK_WIDGET_VISIBLE(box));
        GtkWidget *parent = gtk_widget_get_parent(box);
        if (!r.frame_label) {
            EXPECT_EQ(parent, holder);
            continue;
        }
        ASSERT_TRUE(GTK_IS_FRAME(parent));
        EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(parent)), r.frame_label);
        EXPECT_EQ(gtk_bin_get_child(GTK_BIN(parent)), box);
        EXPECT_EQ(gtk_widget_get_parent(parent), holder);
        EXPECT_TRUE(GTK_WIDGET_VISIBLE(parent));
        // What goes into the returned box lands inside the frame.
        GtkWidget *inside = gtk_label_new_in_box("inside", box, FALSE, FALSE, 0);
        EXPECT_EQ(gtk_widget_get_ancestor(inside, GTK_TYPE_FRAME), parent);
    }
    settle();
}

TEST_F(shortcuts, label_is_centred_unwrapped_with_mnemonic) {
    GtkWidget *label = gtk_label_new_in_box("_Feed hold", holder, FALSE, FALSE, 0);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "Feed hold");
    EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(label)), "_Feed hold");
    EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(label)), guint(GDK_f));
    EXPECT_EQ(gtk_label_get_justify(GTK_LABEL(label)), GTK_JUSTIFY_CENTER);
    EXPECT_FALSE(gtk_label_get_line_wrap(GTK_LABEL(label)));
}

TEST_F(shortcuts, set_text_if_only_with_a_label) {
    GtkWidget *label = gtk_label_new_in_box("old", holder, FALSE, FALSE, 0);
    gtk_label_set_text_if(label, "new");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "new");
    gtk_label_set_text_if(nullptr, "nowhere");  // does nothing, and the toolkit does not complain
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "new");
}

// The label takes the size its sample needs and keeps showing its own text.
TEST_F(shortcuts, size_to_fit_takes_the_sample_size) {
    struct row {
        const char *text, *sample;
    };
    const row rows[] = {{"12", "-88888.8888"}, {"a long text of its own", "x"}, {"one", "two\nlines"}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.sample);
        GtkWidget *reference = gtk_label_new_in_box(r.sample, holder, FALSE, FALSE, 0);
        GtkRequisition want;
        gtk_widget_size_request(reference, &want);
        GtkWidget *label = gtk_label_new_in_box(r.text, holder, FALSE, FALSE, 0);
        gtk_label_size_to_fit(label, r.sample);
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), r.text);
        gint width = 0, height = 0;
        gtk_widget_get_size_request(label, &width, &height);
        EXPECT_EQ(width, want.width);
        EXPECT_EQ(height, want.height);
        settle();
        GtkRequisition got;
        gtk_widget_size_request(label, &got);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
    }
}

// ---- Dialogs ----

// What the test saw of a dialog while it ran.
struct dialog_seen {
    bool found = false;
    std::string title;
    std::vector<std::string> messages;  // labels in the dialog's own box
    std::vector<packing> message_packing;
    std::vector<std::pair<gint, gint>> message_padding;
    std::vector<std::string> buttons;  // in the action area, in order
    std::vector<packing> button_packing;
    bool modal = false, resizable = true;
    GtkWindow *transient_for = nullptr;
    int ticks_while_open = 0;
    std::string screenshot;
};

// What the driving timer does once the dialog is up.
struct dialog_plan {
    std::string title;  // the window title to look for
    std::string shot;   // screenshot file name, without ".png"
    int press = -1;     // index among the buttons shown; -1: close it as a window manager
                        // would; -2: end the running main loop without touching the dialog
    std::function<void()> before_acting;  // runs inside the open dialog, before it is answered
};

int ticks;  // advanced by a timer of its own: the nested loop still serves other sources
gboolean tick(gpointer) {
    ++ticks;
    return TRUE;
}

// Saves the area of the window, as the X server shows it, as a PNG file.
std::string photograph(GtkWidget *dialog, const std::string &name) {
    gdk_window_process_all_updates();
    gdk_display_sync(gdk_display_get_default());
    GdkRectangle r;
    gdk_window_get_frame_extents(dialog->window, &r);
    GdkPixbuf *shot = gdk_pixbuf_get_from_drawable(nullptr, gdk_get_default_root_window(), nullptr, r.x, r.y, 0, 0,
                                                   r.width, r.height);
    if (!shot) return "";
    mkdir(SCREENSHOT_DIR, 0755);
    std::string path = std::string(SCREENSHOT_DIR) + "/" + name + ".png";
    GError *error = nullptr;
    gboolean saved = gdk_pixbuf_save(shot, path.c_str(), "png", &error, NULL);
    g_object_unref(shot);
    if (!saved) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return "";
    }
    return path;
}

// Asks the dialog to close the way a window manager's close button does: a
// WM_DELETE_WINDOW message sent through the X server.
void close_as_window_manager(GtkWidget *dialog) {
    Display *x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = GDK_WINDOW_XID(dialog->window);
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(x);
}

// Drives one dialog from a timer: waits until a dialog with the planned title
// is on screen and the tick timer has run meanwhile, records what it shows,
// photographs it and answers it.
class dialog_driver {
  public:
    dialog_seen seen;
    GtkWidget *gone = nullptr;  // weak pointer to the dialog: null once it is destroyed

    explicit dialog_driver(dialog_plan plan) : plan_(std::move(plan)) { source_ = g_timeout_add(20, step, this); }
    ~dialog_driver() {
        if (source_) g_source_remove(source_);
    }

  private:
    dialog_plan plan_;
    guint source_ = 0;
    GtkWidget *dialog_ = nullptr;
    int first_tick_ = 0, attempts_ = 0;

    static gboolean step(gpointer self) { return static_cast<dialog_driver *>(self)->step(); }

    GtkWidget *find() {
        GtkWidget *found = nullptr;
        GList *all = gtk_window_list_toplevels();
        for (GList *l = all; l; l = l->next) {
            GtkWidget *w = GTK_WIDGET(l->data);
            if (GTK_IS_DIALOG(w) && GTK_WIDGET_MAPPED(w) &&
                plan_.title == gtk_window_get_title(GTK_WINDOW(w)))
                found = w;
        }
        g_list_free(all);
        return found;
    }

    gboolean step() {
        if (++attempts_ > 3000) {  // a minute without the dialog: give up, and end every dialog
            ADD_FAILURE() << "no dialog titled " << plan_.title;
            source_ = 0;
            gtk_main_quit();
            return FALSE;
        }
        if (!dialog_) {
            dialog_ = find();
            if (!dialog_) return TRUE;
            first_tick_ = ticks;
            return TRUE;
        }
        if (ticks - first_tick_ < 3) return TRUE;
        record();
        seen.screenshot = photograph(dialog_, plan_.shot);
        if (plan_.before_acting) plan_.before_acting();
        gone = dialog_;
        g_object_add_weak_pointer(G_OBJECT(dialog_), reinterpret_cast<gpointer *>(&gone));
        source_ = 0;
        auto buttons = children(GTK_DIALOG(dialog_)->action_area);
        if (plan_.press == -2)
            gtk_main_quit();
        else if (plan_.press < 0)
            close_as_window_manager(dialog_);
        else if (size_t(plan_.press) < buttons.size())
            gtk_button_clicked(GTK_BUTTON(buttons[size_t(plan_.press)]));
        else
            ADD_FAILURE() << "no button " << plan_.press;
        return FALSE;
    }

    void record() {
        seen.found = true;
        seen.ticks_while_open = ticks - first_tick_;
        seen.title = gtk_window_get_title(GTK_WINDOW(dialog_));
        seen.modal = gtk_window_get_modal(GTK_WINDOW(dialog_));
        seen.resizable = gtk_window_get_resizable(GTK_WINDOW(dialog_));
        seen.transient_for = gtk_window_get_transient_for(GTK_WINDOW(dialog_));
        GtkWidget *vbox = GTK_DIALOG(dialog_)->vbox;
        for (GtkWidget *c : children(vbox)) {
            if (!GTK_IS_LABEL(c)) continue;
            seen.messages.push_back(gtk_label_get_text(GTK_LABEL(c)));
            seen.message_packing.push_back(packing_of(vbox, c));
            gint x = 0, y = 0;
            gtk_misc_get_padding(GTK_MISC(c), &x, &y);
            seen.message_padding.push_back({x, y});
        }
        GtkWidget *area = GTK_DIALOG(dialog_)->action_area;
        for (GtkWidget *c : children(area)) {
            seen.buttons.push_back(gtk_button_get_label(GTK_BUTTON(c)));
            seen.button_packing.push_back(packing_of(area, c));
        }
    }
};

struct dialog_row {
    const char *name;
    bool with_parent;
    const char *title, *message, *b1, *b2, *b3, *b4;
    int press;  // -1: window manager close
    int result;
    std::string shown_title;
    std::vector<std::string> messages, buttons;
};

TEST_F(shortcuts, dialogs_return_the_button_pressed) {
    const dialog_row rows[] = {
        {"full", true, "Confirm", "Overwrite the file?", "Yes", "No", "Cancel", "Help", 2, 3, "Confirm",
         {"Overwrite the file?"}, {"Yes", "No", "Cancel", "Help"}},
        {"untitled_no_message", false, nullptr, nullptr, "OK", nullptr, nullptr, nullptr, 0, 1, "Dialog", {}, {"OK"}},
        {"buttons_2_and_4_first", false, "Gaps", "Only two buttons", nullptr, "Retry", nullptr, "Abort", 0, 2, "Gaps",
         {"Only two buttons"}, {"Retry", "Abort"}},
        {"buttons_2_and_4_second", false, "Gaps", "Only two buttons", nullptr, "Retry", nullptr, "Abort", 1, 4,
         "Gaps", {"Only two buttons"}, {"Retry", "Abort"}},
        {"no_buttons", false, "Bare", "No buttons at all", nullptr, nullptr, nullptr, nullptr, -1, 0, "Bare",
         {"No buttons at all"}, {}},
        {"closed_by_window_manager", true, "Close me", "Closed from outside", "Yes", "No", nullptr, nullptr, -1, 0,
         "Close me", {"Closed from outside"}, {"Yes", "No"}},
    };
    guint ticker = g_timeout_add(10, tick, nullptr);
    for (const dialog_row &r : rows) {
        SCOPED_TRACE(r.name);
        dialog_driver driver({r.shown_title, std::string("dialog_") + r.name, r.press, nullptr});
        int result = dialog_generic_msg(r.with_parent ? window : nullptr, r.title, r.message, r.b1, r.b2, r.b3, r.b4);
        EXPECT_EQ(result, r.result);
        const dialog_seen &s = driver.seen;
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.title, r.shown_title);
        EXPECT_EQ(s.messages, r.messages);
        for (size_t i = 0; i < s.messages.size(); ++i) {
            EXPECT_TRUE(s.message_packing[i] == (packing{TRUE, TRUE, 0, GTK_PACK_START}));
            EXPECT_EQ(s.message_padding[i], (std::pair<gint, gint>{15, 15}));
        }
        EXPECT_EQ(s.buttons, r.buttons);
        for (const packing &p : s.button_packing) EXPECT_TRUE(p == (packing{TRUE, TRUE, 4, GTK_PACK_START}));
        EXPECT_TRUE(s.modal);
        EXPECT_FALSE(s.resizable);
        EXPECT_EQ(s.transient_for, r.with_parent ? GTK_WINDOW(window) : nullptr);
        EXPECT_GE(s.ticks_while_open, 3);
        EXPECT_EQ(driver.gone, nullptr) << "the dialog outlived the call";

        // The photograph is the dialog as the server shows it: its size, and
        // more than one colour (drawn, with text).
        ASSERT_FALSE(s.screenshot.empty());
        GdkPixbuf *shot = gdk_pixbuf_new_from_file(s.screenshot.c_str(), nullptr);
        ASSERT_NE(shot, nullptr);
        std::set<guint32> colours;
        const guchar *pixels = gdk_pixbuf_get_pixels(shot);
        const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
        for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y)
            for (int x = 0; x < gdk_pixbuf_get_width(shot); ++x) {
                const guchar *p = pixels + y * stride + x * channels;
                colours.insert(guint32(p[0]) << 16 | guint32(p[1]) << 8 | p[2]);
            }
        EXPECT_GT(colours.size(), 2u);
        g_object_unref(shot);
    }
    g_source_remove(ticker);
}

// Should something else end the dialog's loop, the call still returns 0 and
// takes the dialog (whose handlers know the call's context) away with it.
TEST_F(shortcuts, dialog_loop_ended_elsewhere_leaves_no_dialog) {
    guint ticker = g_timeout_add(10, tick, nullptr);
    dialog_driver driver({"Interrupted", "dialog_loop_ended_elsewhere", -2, nullptr});
    int result = dialog_generic_msg(window, "Interrupted", "The loop is ended from outside", "Yes", "No", nullptr,
                                    nullptr);
    g_source_remove(ticker);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(driver.seen.found);
    EXPECT_EQ(driver.gone, nullptr) << "the dialog outlived the call";
}

// A dialog opened while another one runs has its own loop and context: the
// inner one answers first, and the outer one still returns its own button.
TEST_F(shortcuts, dialogs_nest) {
    guint ticker = g_timeout_add(10, tick, nullptr);
    int inner_result = -1;
    dialog_seen inner_seen;
    dialog_driver outer({"Outer", "dialog_nested_outer", 0, [&] {
                             dialog_driver inner({"Inner", "dialog_nested_inner", 1, nullptr});
                             inner_result =
                                 dialog_generic_msg(nullptr, "Inner", "Opened from the outer dialog", "One", "Two",
                                                    nullptr, nullptr);
                             inner_seen = inner.seen;
                         }});
    int outer_result = dialog_generic_msg(window, "Outer", "Waiting for the inner dialog", "First", "Second",
                                          nullptr, nullptr);
    g_source_remove(ticker);
    EXPECT_EQ(inner_result, 2);
    EXPECT_EQ(outer_result, 1);
    EXPECT_TRUE(inner_seen.found);
    EXPECT_EQ(inner_seen.buttons, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(outer.gone, nullptr);
}

}  // namespace
