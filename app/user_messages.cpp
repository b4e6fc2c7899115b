/*
 * Sends each user message either to a replaceable presenter, held in one function-local static, or
 * to a modal message box with one OK button.
 */
#include "app/user_messages.h"

#include <QMessageBox>

#include <utility>

namespace lathmere::app {

namespace {

message_presenter& installed_presenter() {
    static message_presenter presenter;
    return presenter;
}

void show_message_box(const user_message& message) {
    const QMessageBox::Icon icon =
        message.icon == message_icon::information ? QMessageBox::Information : QMessageBox::NoIcon;
    QMessageBox box(icon, message.caption, message.text, QMessageBox::Ok, message.owner);
    box.exec();
}

}  // namespace

void ShowUserMessage(const user_message& message) {
    const message_presenter& presenter = installed_presenter();
    if (presenter)
        presenter(message);
    else
        show_message_box(message);
}

message_presenter SetMessagePresenter(message_presenter presenter) {
    // std::exchange returns the previous presenter, so a test can put it back when done.
    return std::exchange(installed_presenter(), std::move(presenter));
}

}  // namespace lathmere::app
