/* One-call shortcuts for GTK+ 2 user interfaces: each packing helper makes a
 * widget, sets it up, packs it at the start of a box and shows it;
 * dialog_generic_msg runs a whole modal message dialog with up to four
 * buttons and returns the number of the button pressed. All calls belong to
 * the GTK+ main-loop thread. */
#ifndef WIDGET_SHORTCUTS_H
#define WIDGET_SHORTCUTS_H

#include <gtk/gtk.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The state of one running dialog, on the stack of dialog_generic_msg for as
 * long as its nested main loop runs; the handlers get it as user data. */
typedef struct dialog_generic_context {
    GtkWidget *dialog;
    int result; /* 0, or the number (1 to 4) of the button pressed */
} dialog_generic_context;

/* A centred label with mnemonic underlines and no line wrap. */
GtkWidget *gtk_label_new_in_box(const gchar *text, GtkWidget *box, gboolean expand, gboolean fill, guint padding);
/* Separators, packed neither expanded nor filled. */
void gtk_vseparator_new_in_box(GtkWidget *box, guint padding);
void gtk_hseparator_new_in_box(GtkWidget *box, guint padding);
/* A new box with the given border width, packed into box. */
GtkWidget *gtk_vbox_new_in_box(gboolean homogeneous, gint spacing, guint border, GtkWidget *box, gboolean expand,
                               gboolean fill, guint padding);
GtkWidget *gtk_hbox_new_in_box(gboolean homogeneous, gint spacing, guint border, GtkWidget *box, gboolean expand,
                               gboolean fill, guint padding);
/* A frame with the given label, packed into box, holding a new box; returns
 * the new box, so that further widgets go inside the frame. */
GtkWidget *gtk_vbox_framed_new_in_box(const gchar *label, gboolean homogeneous, gint spacing, guint border,
                                      GtkWidget *box, gboolean expand, gboolean fill, guint padding);
GtkWidget *gtk_hbox_framed_new_in_box(const gchar *label, gboolean homogeneous, gint spacing, guint border,
                                      GtkWidget *box, gboolean expand, gboolean fill, guint padding);

/* Sets the text of label when label is not null. */
void gtk_label_set_text_if(GtkWidget *label, const gchar *text);
/* Gives label the size it needs to show sample, and keeps its own text. */
void gtk_label_size_to_fit(GtkWidget *label, const gchar *sample);

/* Runs a modal dialog (transient for parent when parent is not null) with the
 * title ("Dialog" when null), the message (no label when null) and a button
 * for each text that is not null. Returns the number of the button pressed,
 * as placed in the argument list (a missing button keeps its number free),
 * or 0 when the dialog was closed otherwise. */
int dialog_generic_msg(GtkWidget *parent, const gchar *title, const gchar *message, const gchar *button1,
                       const gchar *button2, const gchar *button3, const gchar *button4);
/* "clicked" handlers of buttons 1 to 4: record the number and destroy the dialog. */
void dialog_generic_button1(GtkWidget *button, dialog_generic_context *context);
void dialog_generic_button2(GtkWidget *button, dialog_generic_context *context);
void dialog_generic_button3(GtkWidget *button, dialog_generic_context *context);
void dialog_generic_button4(GtkWidget *button, dialog_generic_context *context);
/* "destroy" handler of the dialog: ends its nested main loop. */
void dialog_generic_destroyed(GtkWidget *widget, gpointer data);

#ifdef __cplusplus
}
#endif

#endif
