# Settings of the build. Deployments override them on the cmake command line (-DSKIRMORA_MAKER_NAME=...).
# The values here are neutral: the credit names the team, the imprint has placeholders to fill in,
# never a real person or address.
set(SKIRMORA_MAKER_NAME     "The Skirmora Team"       CACHE STRING "Author shown in the credits and imprint")
set(SKIRMORA_MAKER_COMPANY  "[company name]"          CACHE STRING "Company line of the imprint")
set(SKIRMORA_MAKER_ADDRESS  "[street and number], [postcode] [city], [country]" CACHE STRING "Postal address of the imprint")
set(SKIRMORA_MAKER_PHONE    "[telephone number]"      CACHE STRING "Telephone line of the imprint")
set(SKIRMORA_MAKER_EMAIL    "[support e-mail address]" CACHE STRING "Support address of the imprint")
set(SKIRMORA_MAKER_VAT      "[VAT identification number]" CACHE STRING "VAT line of the imprint")
set(SKIRMORA_MAKER_WEBSITE  "https://example.org"     CACHE STRING "Maker's web site")
set(SKIRMORA_PRIVACY_URL    "https://example.org/privacy" CACHE STRING "Privacy page of the maker")
set(SKIRMORA_ENGINE_PRIVACY_URL "https://example.org/engine-privacy" CACHE STRING "Data-protection page named in the privacy notice")
set(SKIRMORA_SERVER_URL     "http://127.0.0.1:8642"   CACHE STRING "Highscore service base URL")
set(SKIRMORA_ADS_GAME_ID    "0000000"                 CACHE STRING "Advertising service game identifier")
set(SKIRMORA_SAVE_CHECK_PREFIX "Skm"                   CACHE STRING "Three characters mixed into every save check value")
