// Qt's own texts (standard dialogs, buttons, context menus) in Polish, from the distribution's
// translations of Qt. Both programs call this right after their application object exists.
#pragma once

class QTranslator;

// Installs qtbase_pl on the application and returns it (owned by the application), or nullptr
// when the translations are not installed; the program then shows Qt's texts in English.
QTranslator* InstallQtTranslations();
