// Every message box of the viewer goes through here, so that tests can read what the user sees.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace lathmere::app {

enum class message_icon { none, information };

// A message box with an OK button.
struct user_message {
    QWidget* owner = nullptr;  // null: no owner
    QString caption;
    QString text;
    message_icon icon = message_icon::none;
};

using message_presenter = std::function<void(const user_message&)>;

// Shows the message: through the presenter installed last, or as a modal QMessageBox.
void ShowUserMessage(const user_message& message);

// Installs a presenter in place of the message box (an empty one restores the message box);
// returns the one it replaces.
message_presenter SetMessagePresenter(message_presenter presenter);

}  // namespace lathmere::app
