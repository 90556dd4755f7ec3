// The app has no access to the network. A desktop has no permission to grant, so the button leads nowhere.
import "../widget"

NoticePage {
    picture: "assets/images/no_network.svg"
    title: S.network_error_title
    explanation: S.network_error
    action: S.set_network
}
