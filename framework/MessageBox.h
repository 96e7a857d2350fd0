#pragma once

#include <QString>

#include <stdexcept>

// A message box with the text and an OK button, titled with the application's name.
void AfxMessageBox(const QString& text);

// Raised when a drawing resource cannot be made; whoever started the operation abandons it.
class CResourceException : public std::runtime_error
{
public:
    CResourceException() : std::runtime_error("resource exception") {}
};

[[noreturn]] void AfxThrowResourceException();
