import QtQuick

// The Vellin Lite's window page.
VellinLiteMain {
}
