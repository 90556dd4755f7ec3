// Starting up or signing in has failed.
import "../widget"

NoticePage {
    picture: "assets/images/fail.svg"
    title: S.sorry
    explanation: screen.explanation
    action: S.try_again
    onActivated: screen.tryAgain()
}
