// The web engine's view, loaded only where the app has one. It keeps nothing on disk, and shows no page
// that is not http or https.
import QtQuick
import QtWebEngine

WebEngineView {
    id: view

    signal failed

    profile: WebEngineProfile { offTheRecord: true }
    settings.localContentCanAccessRemoteUrls: false
    settings.localContentCanAccessFileUrls: false
    onLoadingChanged: request => {
        if (request.status === WebEngineView.LoadFailedStatus) view.failed()
    }
    onNavigationRequested: request => {
        const scheme = request.url.toString().split(":")[0]
        if (scheme !== "http" && scheme !== "https") request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    onNewWindowRequested: request => view.url = request.requestedUrl
}
