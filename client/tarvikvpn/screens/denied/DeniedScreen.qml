// The service refuses this region.
import "../widget"

NoticePage {
    picture: "assets/images/denied.svg"
    title: S.sorry
    explanation: S.failed_by_denied
}
