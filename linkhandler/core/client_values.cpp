#include "client_values.h"

#include "text_buffer.h"

bool ProgramPathFitsClientValues(size_t pathLength)
{
    return pathLength <= PROGRAM_PATH_MAX_LENGTH;
}

bool FormatClientValue(ClientValue which, const char* programPath, size_t pathLength, char* buffer,
                       size_t capacity, size_t* textLength)
{
    *textLength = 0;
    if (capacity == 0)
        return false;
    buffer[0] = '\0';
    size_t used = 0;
    bool fits = false;
    switch (which) {
    case ClientValue::DefaultIcon:
        fits = AppendBytes(buffer, capacity, &used, programPath, pathLength) &&
               AppendText(buffer, capacity, &used, ",-101");
        break;
    case ClientValue::MailtoCommand:
        fits = AppendText(buffer, capacity, &used, "\"") &&
               AppendBytes(buffer, capacity, &used, programPath, pathLength) &&
               AppendText(buffer, capacity, &used, "\" /%1");
        break;
    case ClientValue::OpenCommand:
        fits = AppendText(buffer, capacity, &used, "\"") &&
               AppendBytes(buffer, capacity, &used, programPath, pathLength) &&
               AppendText(buffer, capacity, &used, "\"");
        break;
    }
    if (!fits) {
        buffer[0] = '\0';
        return false;
    }
    *textLength = used;
    return true;
}
