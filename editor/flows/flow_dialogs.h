// The flow library's dialogs that lower libraries open through the dialog registry: the
// condition dialog (170), the key condition dialog (204) and the command dialog (205).
#pragma once

// Registers the three; called once at start-up.
void RegisterFlowDialogs();
