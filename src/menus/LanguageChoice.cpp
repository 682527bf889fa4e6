#include "menus/LanguageChoice.h"

#include "menus/MenuManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "resources/StringTable.h"

void ChooseLanguage(std::int32_t language)
{
    Application* app = Application::s_instance;
    if (app != nullptr && language >= 0 && language < StringTable::kLanguageCount)
        app->ChangeLanguage(language);
    MenuManager* menus = MenuManager::GetInstance();
    // The fields are laid out again in the fonts of the language.
    menus->RefreshTexts();
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->SyncLanguage();
    menus->LocalizeAllStates();
    // The main-menu state's refresh reads that state's own mode and movie;
    // it runs only while that state is the one the application is in.
    FlashMenu* mainMenu = FlashMenu::s_instance;
    if (mainMenu != nullptr && app != nullptr && app->GetCurrentState() == mainMenu)
        mainMenu->RefreshLanguageEffects();
}
