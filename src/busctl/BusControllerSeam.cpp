/*
 * Forwards the bus-controller calls to the socket, the login dialog and the project exchange
 * functions, behind one replaceable pointer. A close takes two steps: LinkCloseRequested reports
 * the socket's closed flag, and CloseLink closes the link and clears the flag.
 */
#include "busctl/BusControllerSeam.h"

#include "busctl/ProjectExchange.h"
#include "comm/BcLink.h"
#include "comm/BcLogin.h"

namespace koprana {

namespace {

BusControllerServices standIn;
BusControllerServices* current = &standIn;

}  // namespace

bool BusControllerServices::LinkOpen() const {
    return BcSocket().IsOpen();
}

bool BusControllerServices::LinkCloseRequested() const {
    // Polled before the flag is read, so that a close found by this poll is reported in the same
    // call.
    BcSocket().PollClose();
    return BcSocket().closed != 0;
}

void BusControllerServices::CloseLink() {
    BcCloseLink();
    // Left set, the flag would make LinkCloseRequested report the old request again on the next
    // link.
    BcSocket().closed = 0;
}

std::string BusControllerServices::LoginIpAddress() const {
    return BcLoginDialog().ipAddress;
}

void BusControllerServices::PrefillLogin(const std::string& ip, const std::string& user,
                                         const std::string& password) {
    BC_Login& login = BcLoginDialog();
    login.ipAddress = ip;
    login.userName = user;
    login.password = password;
    login.confirmOnOpen = true;
}

std::string BusControllerServices::TimeSharedRfText() const {
    return TimeSharedRfMessage;
}

std::string BusControllerServices::ReplacementText() const {
    return koprana::ReplacementText;
}

int BusControllerServices::Login() {
    return BcEnsureLogin();
}

int BusControllerServices::ExportProjectToBc(ProgressBar* progress) {
    // Without the qualifier the name would find this method, which would call itself without end.
    return koprana::ExportProjectToBc(progress);
}

int BusControllerServices::ImportProjectFromBc() {
    return koprana::ImportProjectFromBc();
}

BusControllerServices& BusController() {
    return *current;
}

void SetBusController(BusControllerServices* services) {
    current = services ? services : &standIn;
}

}  // namespace koprana
