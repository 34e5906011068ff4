#pragma once

class MainWindow;

// Enables and connects the project and publishing entries of the menus
// (File: Open Project..., Save Project, Project Manager...; Tools: Create
// Final Web Site...) and installs the directory dialog as the
// DirectoryPicker.
void installProjects(MainWindow &main);
