/* Widget and dialog shortcuts for GTK+ 2. The library keeps no state: a
 * running dialog keeps its own on the stack of dialog_generic_msg. */
#include "widget_shortcuts.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Makes the public functions visible even when the library is built with hidden default
   visibility. */
#define EXPORT __attribute__((visibility("default")))

/* Packs child at the start of box and shows it. */
static void pack_and_show(GtkWidget *box, GtkWidget *child, gboolean expand, gboolean fill, guint padding) {
    /* Packing at the start places successive children in call order, from the top or from the
       left. */
    gtk_box_pack_start(GTK_BOX(box), child, expand, fill, padding);
    gtk_widget_show(child);
}

/* A centred, unwrapped label in which an underscore marks the mnemonic character; it is packed and
   shown in box, then returned. */
EXPORT GtkWidget *gtk_label_new_in_box(const gchar *text, GtkWidget *box, gboolean expand, gboolean fill,
                                       guint padding) {
    GtkWidget *label = gtk_label_new(text);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_label_set_line_wrap(GTK_LABEL(label), FALSE);
    gtk_label_set_use_underline(GTK_LABEL(label), TRUE);
    pack_and_show(box, label, expand, fill, padding);
    return label;
}

/* Separators never expand or fill; only the padding comes from the caller. */
EXPORT void gtk_vseparator_new_in_box(GtkWidget *box, guint padding) {
    pack_and_show(box, gtk_vseparator_new(), FALSE, FALSE, padding);
}

EXPORT void gtk_hseparator_new_in_box(GtkWidget *box, guint padding) {
    pack_and_show(box, gtk_hseparator_new(), FALSE, FALSE, padding);
}

/* Sets the new box's border, packs it into box and shows it, for both the vertical and the
   horizontal variants. */
static GtkWidget *box_in_box(GtkWidget *inner, guint border, GtkWidget *box, gboolean expand, gboolean fill,
                             guint padding) {
    gtk_container_set_border_width(GTK_CONTAINER(inner), border);
    pack_and_show(box, inner, expand, fill, padding);
    return inner;
}

EXPORT GtkWidget *gtk_vbox_new_in_box(gboolean homogeneous, gint spacing, guint border, GtkWidget *box,
                                      gboolean expand, gboolean fill, guint padding) {
    return box_in_box(gtk_vbox_new(homogeneous, spacing), border, box, expand, fill, padding);
}

EXPORT GtkWidget *gtk_hbox_new_in_box(gboolean homogeneous, gint spacing, guint border, GtkWidget *box,
                                      gboolean expand, gboolean fill, guint padding) {
    return box_in_box(gtk_hbox_new(homogeneous, spacing), border, box, expand, fill, padding);
}

/* The frame is packed into box; the new box goes inside the frame. */
static GtkWidget *framed(const gchar *label, GtkWidget *inner, guint border, GtkWidget *box, gboolean expand,
                         gboolean fill, guint padding) {
    /* Only the frame takes expand, fill and padding; the border applies to the inner box, inside
       the frame. */
    GtkWidget *frame = gtk_frame_new(label);
    pack_and_show(box, frame, expand, fill, padding);
    gtk_container_set_border_width(GTK_CONTAINER(inner), border);
    gtk_container_add(GTK_CONTAINER(frame), inner);
    gtk_widget_show(inner);
    return inner;
}

/* Returns the inner box, not the frame, so the caller's children go inside the frame. */
EXPORT GtkWidget *gtk_vbox_framed_new_in_box(const gchar *label, gboolean homogeneous, gint spacing, guint border,
                                             GtkWidget *box, gboolean expand, gboolean fill, guint padding) {
    return framed(label, gtk_vbox_new(homogeneous, spacing), border, box, expand, fill, padding);
}

EXPORT GtkWidget *gtk_hbox_framed_new_in_box(const gchar *label, gboolean homogeneous, gint spacing, guint border,
                                             GtkWidget *box, gboolean expand, gboolean fill, guint padding) {
    return framed(label, gtk_hbox_new(homogeneous, spacing), border, box, expand, fill, padding);
}

/* A null label does nothing, so an optional label can be updated without a check at the call site. */
EXPORT void gtk_label_set_text_if(GtkWidget *label, const gchar *text) {
    if (label != NULL) gtk_label_set_text(GTK_LABEL(label), text);
}

/* Fixes the label's size request to what sample needs, then puts the old text back, so the label
   keeps that request whatever text it shows later. */
EXPORT void gtk_label_size_to_fit(GtkWidget *label, const gchar *sample) {
    gchar *current;
    gtk_label_get(GTK_LABEL(label), &current);
    size_t length = strlen(current);
    /* The current text belongs to the label and is replaced below, so it is copied first. */
    char *copy = malloc(length + 2);
    if (copy == NULL) {
        puts("gtk_label_size_to_fit() - malloc failed");
        return;
    }
    strncpy(copy, current, length + 1);
    gtk_label_set_text(GTK_LABEL(label), sample);
    GtkRequisition needed;
    gtk_widget_size_request(label, &needed);
    gtk_widget_set_usize(label, needed.width, needed.height);
    gtk_label_set_text(GTK_LABEL(label), copy);
    free(copy);
}

/* Records the button number, then destroys the dialog; its destroy signal runs
   dialog_generic_destroyed, which ends the nested main loop. */
static void press(dialog_generic_context *context, int number) {
    context->result = number;
    gtk_widget_destroy(context->dialog);
}

EXPORT void dialog_generic_button1(GtkWidget *button, dialog_generic_context *context) {
    (void)button;
    press(context, 1);
}

EXPORT void dialog_generic_button2(GtkWidget *button, dialog_generic_context *context) {
    (void)button;
    press(context, 2);
}

EXPORT void dialog_generic_button3(GtkWidget *button, dialog_generic_context *context) {
    (void)button;
    press(context, 3);
}

EXPORT void dialog_generic_button4(GtkWidget *button, dialog_generic_context *context) {
    (void)button;
    press(context, 4);
}

/* Ends the innermost gtk_main level, the one that dialog_generic_msg runs. */
EXPORT void dialog_generic_destroyed(GtkWidget *widget, gpointer data) {
    (void)widget;
    (void)data;
    gtk_main_quit();
}

/* Lets dialog_generic_msg tell, once its loop has ended, whether the dialog is already gone. */
static void note_destroyed(GtkWidget *widget, gboolean *destroyed) {
    (void)widget;
    *destroyed = TRUE;
}

/* Calls handler with the context when object emits signal. */
static void connect_to(GtkWidget *object, const gchar *signal, GtkSignalFunc handler,
                       dialog_generic_context *context) {
    /* Connected with context as data and no destroy notify, so each handler gets context as its
       second argument and nothing frees it. */
    gtk_signal_connect_full(GTK_OBJECT(object), signal, handler, NULL, context, NULL, FALSE, FALSE);
}

/* Shows a modal dialog with message and up to four buttons, and blocks in a nested main loop until
   that loop ends. Returns the pressed button's number, 1 to 4 by argument position, or 0 when no
   button was pressed. */
EXPORT int dialog_generic_msg(GtkWidget *parent, const gchar *title, const gchar *message, const gchar *button1,
                              const gchar *button2, const gchar *button3, const gchar *button4) {
    /* The context lives on this call's stack, so every handler holding its address must be gone
       before the call returns. */
    dialog_generic_context context;
    context.result = 0;
    context.dialog = gtk_dialog_new();
    GtkWidget *dialog = context.dialog;

    /* The user can neither shrink nor grow the window. */
    gtk_window_set_policy(GTK_WINDOW(dialog), FALSE, FALSE, FALSE);
    gtk_window_set_title(GTK_WINDOW(dialog), title != NULL ? title : "Dialog");
    if (message != NULL) {
        GtkWidget *label = gtk_label_new(message);
        gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), label, TRUE, TRUE, 0);
        gtk_misc_set_padding(GTK_MISC(label), 15, 15);
    }
    /* Any destruction, by a button or by closing the window, ends the nested loop. */
    connect_to(dialog, "destroy", GTK_SIGNAL_FUNC(dialog_generic_destroyed), &context);
    gboolean destroyed = FALSE;
    gtk_signal_connect_full(GTK_OBJECT(dialog), "destroy", GTK_SIGNAL_FUNC(note_destroyed), NULL, &destroyed, NULL,
                            FALSE, FALSE);

    /* Each button keeps its place in the argument list as its number. */
    const gchar *texts[4] = {button1, button2, button3, button4};
    const GtkSignalFunc handlers[4] = {
        GTK_SIGNAL_FUNC(dialog_generic_button1), GTK_SIGNAL_FUNC(dialog_generic_button2),
        GTK_SIGNAL_FUNC(dialog_generic_button3), GTK_SIGNAL_FUNC(dialog_generic_button4)};
    /* A null text leaves its button out without renumbering: given only button2 and button4, their
       presses return 2 and 4. */
    for (int n = 0; n < 4; ++n) {
        if (texts[n] == NULL) continue;
        GtkWidget *button = gtk_button_new_with_label(texts[n]);
        gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->action_area), button, TRUE, TRUE, 4);
        connect_to(button, "clicked", handlers[n], &context);
    }

    /* A parent makes the dialog its transient window; without one the dialog stands alone. */
    if (parent != NULL) gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(parent));
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show_all(dialog);
    /* Runs until dialog_generic_destroyed or another gtk_main_quit call ends this level. */
    gtk_main();
    if (!destroyed) {
        /* Someone else ended the nested loop while the dialog was still up.
         * Its handlers point at this call's context: take them off and the
         * dialog away, so that nothing reaches the context once it is gone. */
        gtk_signal_disconnect_by_data(GTK_OBJECT(dialog), &context);
        gtk_signal_disconnect_by_data(GTK_OBJECT(dialog), &destroyed);
        gtk_widget_destroy(dialog);
    }
    /* Stays 0 unless a button handler ran before the loop ended. */
    return context.result;
}
