// platform/messages/StringIds.h — the ids of the string table's texts, each named once here so
// every user spells an id alike and no file keeps its own number for it. Above each name is its
// text as resources/StringTable.inc has it (escapes as written there; " ..." where it is cut
// short); tests/platform/StringIdsTest.cpp checks both against the table.
#pragma once

// "There are no markers present in the file. At least one marker must be added to perform ..."
constexpr int kStringNoMarkers = 5;
// "Error creating the new file. The operation has been halted."
constexpr int kStringChopPieceFailed = 6;
// "An internal Error has occurred: Contact Orvane Studios support. "
constexpr int kStringInternalError = 9;
// "No noise sample has been stored yet. Please sample noise before running this filter."
constexpr int kStringNoNoiseSampleStored = 12;
// "Error: No filter is selected to run. Try Again"
constexpr int kStringNoFilterSelected = 15;
// "Internal Error creating the filter. Call Tech support. Error code 198."
constexpr int kStringCannotCreateFilter = 16;
// "SUCCESS: The CD has been burned successfully. Please remove the disc from the drive"
constexpr int kStringCdBurned = 24;
// "Closing Session"
constexpr int kStringClosingSession = 27;
// "You have changed the Disc Burner Interface type, you need to close and re-open the Data ..."
constexpr int kStringBurnerInterfaceChanged = 28;
// "Wavor Audio Restoration Tools 7.5"
constexpr int kStringProductTitle = 114;
// "Copyright (C) Orvane Studios. All rights reserved."
constexpr int kStringCopyright = 115;
// "ERROR: The wave file contains a format that is not supported by Wavor."
constexpr int kStringWaveFormatUnsupported = 116;
// "ERROR: Could not open the specified file. An error occurred while accessing the file."
constexpr int kStringCannotOpenFile = 117;
// "ERROR: A memory error occurred while accessing the wave file."
constexpr int kStringWaveMemoryError = 118;
// "SUCCESS: The disc has been burned successfully. Please remove the disc from the drive"
constexpr int kStringDiscBurned = 119;
// "The data burn operation was canceled. This disc may not be usable. "
constexpr int kStringDataBurnCanceled = 122;
// "ERROR: Can not read the wave file. Please check that the filename is correct and that the ..."
constexpr int kStringCannotReadWave = 123;
// "ERROR: Could not allocate memory for internal arrays. Please close all other programs and ..."
constexpr int kStringNoMemory = 126;
// "ERROR. An error occurred setting up the recording hardware."
constexpr int kStringRecordHardwareFailed = 130;
// "Cannot create CD Burner object! Possibly device can be busy."
constexpr int kStringCannotCreateBurner = 133;
// "Testing unit ready..."
constexpr int kStringTestingUnitReady = 137;
// "The disc drive is not ready!   "
constexpr int kStringDriveNotReady = 138;
// "Disc drive ready, starting burn"
constexpr int kStringDriveReadyStartingBurn = 139;
// "ERROR: Cannot open the file. The file may be in use by another program, or is corrupted."
constexpr int kStringCannotOpenInUse = 140;
// "ERROR: Cannot play this file because it is protected by Digital Rights Management. Wavor ..."
constexpr int kStringDrmProtected = 141;
// "Setting speeds error!"
constexpr int kStringSetSpeedsFailed = 144;
// "Getting BUP failed!"
constexpr int kStringGetBupFailed = 145;
// "Enabling BUP (Buffer Underrun Protection)..."
constexpr int kStringEnablingBup = 146;
// "Getting BUP succeeded"
constexpr int kStringGetBupSucceeded = 147;
// "Enabling BUP error!"
constexpr int kStringEnablingBupFailed = 148;
// "BUP enabled successfully"
constexpr int kStringBupEnabled = 151;
// "Trying to set requested burning speed..."
constexpr int kStringSettingBurnSpeed = 152;
// "Speed successfully set"
constexpr int kStringBurnSpeedSet = 153;
// "Getting track information..."
constexpr int kStringGettingTrackInfo = 154;
// "Getting track information error!"
constexpr int kStringTrackInfoFailed = 155;
// "Track information got successfully"
constexpr int kStringTrackInfoGot = 156;
// "Getting disc information..."
constexpr int kStringGettingDiscInfo = 158;
// "ERROR: Could not delete the playlist file. It may be write protected or in use."
constexpr int kStringPlaylistDeleteFailed = 162;
// "Choose a directory to start searching for playlists "
constexpr int kStringChoosePlaylistSearchFolder = 163;
// "The Media in the CDR drive is not writable. Please insert a Blank CDR"
constexpr int kStringMediaNotWritable = 164;
// "ERROR: No Disc in the CDR drive. Please insert a blank CDR"
constexpr int kStringNoDiscInRecorder = 165;
// "Ti&p of the Day..."
constexpr int kStringTipOfTheDayItem = 170;
// "Did you know..."
constexpr int kStringDidYouKnow = 172;
// "Tips file does not exist in the prescribed directory"
constexpr int kStringNoTipsFile = 173;
// "Trouble reading the tips file"
constexpr int kStringTipsFileTrouble = 174;
// "&Help"
constexpr int kStringHelpMenu = 175;
// "Please Wait: Writing to CDR"
constexpr int kStringWritingToCdr = 179;
// "Please Wait: Preparing track %s"
constexpr int kStringPreparingTrack = 180;
// "ERROR: Could not read that file. The file may be corrupt or locked by another program"
constexpr int kStringCannotReadPlaylistFile = 186;
// "Import a ZA7,  DU6 or MP3 playlist"
constexpr int kStringImportPlaylistTitle = 187;
// "ERROR: The wave file was recorded at a resolution that is not supported by Wavor. Wavor ..."
constexpr int kStringResolutionUnsupported = 188;
// "That Playlist name already exists, please choose another name"
constexpr int kStringPlaylistNameExists = 189;
// "ERROR: Cannot write to the specified wave file. The file may be in use or there may not ..."
constexpr int kStringCannotWriteWave = 190;
// "ERROR: An error occurred saving the playlist. The file may be in use or the disk is full."
constexpr int kStringPlaylistSaveFailed = 191;
// "The selected audio input device does not support this format. Try changing the sample rate ..."
constexpr int kStringFormatRefused = 192;
// "Are you sure you want to remove these tracks from the Tune Library? This operation cannot ..."
constexpr int kStringAskRemoveTracks = 193;
// "Get disc information error!"
constexpr int kStringDiscInfoFailed = 198;
// "Disc information got successfully"
constexpr int kStringDiscInfoGot = 201;
// "Ready"
constexpr int kStringReady = 203;
// "Found %d Tracks that have missing or moved audio files. These tracks have been ..."
constexpr int kStringTracksMissing = 204;
// "The frequency is out of range. Valid frequencies are from 100Hz to 1/2 of the sample rate. "
constexpr int kStringFrequencyOutOfRange = 206;
// "Success: All of the Tracks corresponding audio files were found."
constexpr int kStringAllTracksFound = 207;
// "The sweep stop frequency is too high for this sample rate. Either lower the stop ..."
constexpr int kStringSweepStopTooHigh = 208;
// "ERROR: The source file contains multiple audio streams. Wavor cannot decode this file."
constexpr int kStringManyStreams = 209;
// "Batch processing is complete.\n"
constexpr int kStringBatchComplete = 210;
// "ERROR: The file contains an unsupported format. (Not a Wave file)"
constexpr int kStringNotWave = 211;
// "An error occurred processing this batch. Batch processing is canceled. "
constexpr int kStringBatchError = 212;
// "Sending OPC (Optimum Power Calibration)..."
constexpr int kStringSendingOpc = 213;
// "Sending OPC error!"
constexpr int kStringSendingOpcFailed = 215;
// "Changing the record format will cause the data recorded so far to be erased. Do you want ..."
constexpr int kStringAskFormatChange = 216;
// "An old peak file format has been detected. Please rebuild the peak file by using the ..."
constexpr int kStringOldPeakFormat = 217;
// "Please Wait, converting MP3 to Wave file."
constexpr int kStringConvertingMp3 = 218;
// "OPC sent successfully"
constexpr int kStringOpcSent = 219;
// "Error creating the file. Make sure there is enough free disk space in the temp folder. ..."
constexpr int kStringCreateTempFailed = 220;
// "Burning data to the disc..."
constexpr int kStringBurningData = 221;
// "Cannot run the Batch, no filter has been selected. Please select a filter and a preset ..."
constexpr int kStringBatchNoOperation = 222;
// "Please Wait: Converting file %1 to RedBook Audio Format"
constexpr int kStringConvertingToRedBook = 223;
// "There are no settings associated with this filter."
constexpr int kStringNoFilterSettings = 228;
// "ERROR: Could not start the WMA encoder. \nThe FFmpeg libraries on this system have no WMA ..."
constexpr int kStringNoWmaEncoder = 229;
// "Gain Normalization will modify the source file directly. No destination files will be created."
constexpr int kStringBatchNormaliseWarning = 230;
// "Cannot make the destination file name the same as the source file. Use the \"Make ..."
constexpr int kStringDestinationSameAsSource = 232;
// "ERROR: Could not save the OV Tunes database in the following location:\n%1\n\nPress Retry ..."
constexpr int kStringTuneDbSaveFailedRetry = 237;
// "ERROR: Could not save the OV Tunes Database. Use the Preferences dialog to set a new ..."
constexpr int kStringTuneDbSaveFailed = 238;
// "Burning error!"
constexpr int kStringBurningError = 242;
// "Burning Completed"
constexpr int kStringBurningCompleted = 243;
// "Eject"
constexpr int kStringEject = 244;
// "Optical drive can't be opened in exclusive mode. Some other application is using this ..."
constexpr int kStringDriveNotExclusive = 245;
// "Burning '%s'..."
constexpr int kStringBurningTrack = 246;
// "ERROR: The disc in the drive is not a CD, This Audio Burner requires a CD format disc."
constexpr int kStringDiscNotCd = 247;
// "No Source spectrum captured.  For the Spectral Difference mode of operation, you need to ..."
constexpr int kStringNoSourceSpectrum = 248;
// "ERROR: Cannot add this folder. A folder with the same name already exists."
constexpr int kStringLayoutFolderExists = 249;
// "Are you sure you want to remove %s"
constexpr int kStringAskRemoveLayoutItem = 250;
// "Are you sure you want to remove the selected files from the disc layout?"
constexpr int kStringAskRemoveLayoutFiles = 251;
// "File or Folder already exists. Cannot add."
constexpr int kStringLayoutItemExists = 252;
// "Are you sure you want to remove the entire disc layout?"
constexpr int kStringAskRemoveLayout = 253;
// "The Selected device & disc does not support burning"
constexpr int kStringBurningNotSupported = 254;
// "Please Wait: Removing files from disc layout"
constexpr int kStringRemovingLayoutFiles = 257;
// "The disc may not have enough space to burn the selected files. Space Available %uMB + %u ..."
constexpr int kStringDiscSpaceShort = 259;
// "There is no disc in the drive. Please insert a blank CD or DVD. \n\nIf you just inserted ..."
constexpr int kStringNoDiscInDrive = 260;
// "ERROR: Cannot open the wave file for editing, access was denied. \nThe file permissions ..."
constexpr int kStringAccessDenied = 263;
// "ERROR: Cannot open the wave file for editing. A sharing violation occurred. This usually ..."
constexpr int kStringSharingViolation = 264;
// "Are you sure you want to delete the following files:\n "
constexpr int kStringAskDeleteFiles = 278;
// "You are attempting to perform selective filtering with a null destination file or a ..."
constexpr int kStringAskCreateDestination = 281;
// "The source file is a mono file. A stereo input is required for the selected conversion."
constexpr int kStringNeedsStereo = 282;
// "Please Wait Saving the OV Tune Library Database"
constexpr int kStringSavingTuneDb = 283;
// "The source file is a stereo file. A Mono source file is required for the selected conversion."
constexpr int kStringNeedsMono = 284;
// "No noise sample has been recorded, Sample noise before using this filter"
constexpr int kStringNoNoiseSampleRecorded = 285;
// "Please Wait, converting WMA file to Wave"
constexpr int kStringConvertingWma = 290;
// "The Temporary Path Name cannot be blank. Please enter a path"
constexpr int kStringTempFolderBlank = 291;
// "Discard new recording?"
constexpr int kStringAskDiscardRecording = 292;
// "Mute will set the selected section of the wave file to silence. Do you want to continue?"
constexpr int kStringAskMute = 293;
// "The file %1 already exists, do you wish to overwrite it?\nIf you click No, you can rename ..."
constexpr int kStringAskOverwriteOrRename = 294;
// "The preset \"%1 \" already exists. Do you want to overwrite it?"
constexpr int kStringAskOverwritePreset = 295;
// "Are you sure you want to delete the preset: %1 ?"
constexpr int kStringAskDeletePreset = 296;
// "File Formats are different. The Source and Destination files must have the same number of ..."
constexpr int kStringFormatsDiffer = 299;
// "The file: %1 has been modified, Do you want to save it?"
constexpr int kStringAskSaveModified = 302;
// "The Temp directory was not found. Please enter a valid path"
constexpr int kStringTempFolderNotFound = 303;
// "The Live log file is incompatible with this filter. It may have a different number of ..."
constexpr int kStringLiveLogIncompatible = 305;
// "The Destination file is incompatible with this filter. It may have a different number of ..."
constexpr int kStringDestinationIncompatible = 306;
// "Aud&ition"
constexpr int kStringAudition = 308;
// "Stop"
constexpr int kStringStop = 309;
// "Fade In"
constexpr int kStringFadeIn = 331;
// "Fade Out"
constexpr int kStringFadeOut = 332;
// "Gain Change"
constexpr int kStringGainChange = 333;
// "Choose a temporary directory"
constexpr int kStringChooseTempFolder = 340;
// "Delete File"
constexpr int kStringDeleteFile = 341;
// "Cannot sample noise while playing. Press stop, then sample noise again."
constexpr int kStringSampleWhilePlaying = 343;
// "ERROR: An error occurred while converting file \"%1\" to Stereo. File will be skipped."
constexpr int kStringStereoConversionFailed = 347;
// "The new sample rate and resolution is the same as the old sample rate and resolution. No ..."
constexpr int kStringSampleRateUnchanged = 349;
// "Nothing to do. Change either the sample rate or the resolution or both. "
constexpr int kStringNothingToConvert = 350;
// "Cannot run a filter in spectrogram mode. Turn off Spectrogram mode to run filter."
constexpr int kStringSpectrogramMode = 352;
// "The maximum frequency must be greater than the minimum frequency."
constexpr int kStringMaxNotAboveMin = 353;
// "Choose a directory  for the presets"
constexpr int kStringChoosePresetFolder = 354;
// "ERROR: Could not find any CD recorders in your system. "
constexpr int kStringNoCdRecorders = 355;
// "ERROR: Invalid character in the preset name. The following characters are not allowed in ..."
constexpr int kStringInvalidPresetName = 356;
// "ERROR: Error opening the preset archive file. Please check the file and path name."
constexpr int kStringPresetArchiveError = 360;
// "You must open an archive file first. Either open an existing presets archive or create a ..."
constexpr int kStringNoPresetArchiveOpen = 362;
// "ERROR: Could not start the external program %1"
constexpr int kStringCannotStartProgram = 364;
// "Size"
constexpr int kStringSize = 366;
// "Please Wait, Converting AIFF file to Wave"
constexpr int kStringConvertingAiff = 369;
// "Choose a directory for the OV Tune Library and Playlists"
constexpr int kStringChooseLibraryFolder = 370;
// "Select Playlist to Import"
constexpr int kStringChoosePlaylistsToImport = 372;
// "ERROR: Insert failed. Make sure clipboard contents are the correct sample rate and bit ..."
constexpr int kStringInsertFailed = 374;
// "ERROR: An error occurred converting the WMA file into a Wave file."
constexpr int kStringWmaConvertFailed = 375;
// "The temporary file %1 already exists, do you wish to overwrite it?"
constexpr int kStringAskOverwriteTemp = 378;
// "Cannot save filters in Spline mode. You must select Polynomial mode before saving a ..."
constexpr int kStringSplineOnlySave = 379;
// "ERROR: Could not create a temporary file for this operation. Check the amount of free ..."
constexpr int kStringTempFileFailed = 380;
// "Choose directory"
constexpr int kStringChooseDirectory = 381;
// "Please Wait... Saving OV Tune Library"
constexpr int kStringSavingLibrary = 382;
// "Would you like to create the directory %1"
constexpr int kStringAskCreateFolder = 383;
// "Please Wait Loading OV Tunes DB"
constexpr int kStringLoadingTuneDb = 384;
// "ERROR: Could not create the new directory. "
constexpr int kStringCannotCreateFolder = 385;
// "ERROR: This file cannot be found. Use the Browse button to locate the file."
constexpr int kStringTrackFileNotFound = 386;
// "ERROR: The file %1 does not have the same file format as the first file. All files in the ..."
constexpr int kStringBatchUnlikeFormat = 387;
// "Batch processing is complete. The results were placed in the file %1"
constexpr int kStringBatchConcatenated = 388;
// "Please Wait Checking Tracks"
constexpr int kStringCheckingTracks = 389;
// "All paths must be filled in. "
constexpr int kStringPathsMissing = 390;
// "Welcome to the OV Tune Library\nThe Library provides you with instant access to all of ..."
constexpr int kStringLibraryWelcome = 391;
// "The file %1 is not a stereo file. It must be a stereo file to perform this operation"
constexpr int kStringNotStereoFile = 392;
// "The file %1 is not a mono file. It must be mono file to perform this operation."
constexpr int kStringNotMonoFile = 394;
// "Please enter a filename"
constexpr int kStringEnterFileName = 396;
// "No CD recorder is selected. Please select a recorder first, then try again"
constexpr int kStringNoRecorderSelected = 399;
// "You must do a \"Save Source\" command to save your latest changes to disk before converting ..."
constexpr int kStringSaveSourceFirst = 400;
// "Please Wait..."
constexpr int kStringPleaseWait = 404;
// "ERROR: An error occurred creating the playlist export text file. Please check the ..."
constexpr int kStringCannotCreatePlaylistText = 405;
// "ERROR: An error occurred while trying to convert the file to CD format Audio."
constexpr int kStringRedBookConvertFailed = 406;
// "ERROR: Could not run the MP3 decoder %1. Check the MP3 setup in the Preferences menu."
constexpr int kStringCannotRunMp3Decoder = 409;
// "ATTENTION: Recording has been stopped because the wave file size is near the maximum ..."
constexpr int kStringRecordSizeLimit = 411;
// "ERROR: Cannot perform the insert. The resulting wave file would exceed the 2GB file size ..."
constexpr int kStringInsertTooLarge = 415;
// "ERROR: An error occurred preparing the ALSA buffers for playing. "
constexpr int kStringPrepareBuffersFailed = 436;
// "ERROR: An error occurred while adding buffers to the ALSA device."
constexpr int kStringAddBuffersFailed = 438;
// "Default ALSA device"
constexpr int kStringDefaultAlsaDevice = 440;
// "Please wait, building peak waveform display..."
constexpr int kStringBuildingPeaks = 464;
// "Do you want to save the newly created destination file %1? "
constexpr int kStringAskSaveNewDestination = 466;
// "The filelist is empty. Add files to the batch list by using the \"Add Files\" button. "
constexpr int kStringBatchListEmpty = 467;
// "The wave file size is inconsistent with the wave header information. The file will still ..."
constexpr int kStringInconsistentSize = 468;
// "ERROR: You cannot have the Live log file open in FastEdit mode with logging enabled. ..."
constexpr int kStringGraphLogInFastEdit = 471;
// "&Delete"
constexpr int kStringDelete = 478;
// "Preferences"
constexpr int kStringPreferences = 480;
// "Co&mbine"
constexpr int kStringCombine = 481;
// "Destination Combined Stereo File"
constexpr int kStringCombinedStereoFile = 482;
// "S&plit"
constexpr int kStringSplit = 484;
// "Source Stereo File"
constexpr int kStringSourceStereoFile = 485;
// "<= Co&py"
constexpr int kStringCopyPreset = 486;
// "<=Copy &All"
constexpr int kStringCopyAllPresets = 488;
// "Cancel"
constexpr int kStringCancel = 492;
// "&Mark Silence"
constexpr int kStringMarkSilence = 494;
// "Preview"
constexpr int kStringPreview = 499;
// "ERROR: Cannot access the destination path %1. \nPlease check the destination path for ..."
constexpr int kStringRipDestinationNoAccess = 501;
// "Converting file %s into a wave file."
constexpr int kStringConvertingToWave = 502;
// "It is not recommended to use the Artifact suppression mode with FFT sizes less than 1024 ..."
constexpr int kStringSmallFftArtifacts = 503;
// "Record Timer Disabled"
constexpr int kStringTimerDisabled = 505;
// "Record Timer Active"
constexpr int kStringTimerActive = 506;
// "No Disc"
constexpr int kStringNoDisc = 507;
// "ERROR: Cannot Burn the disc with Disc-At-Once Mode: Not supported by this drive and ..."
constexpr int kStringDiscAtOnceNotSupported = 520;
// "File Not Found"
constexpr int kStringFileNotFound = 523;
// "ERROR: Resampling of the input failed. "
constexpr int kStringResampleFailed = 1408;
// "ERROR: The file name you chose is the same as the source file. This file is already up to ..."
constexpr int kStringSameAsSource = 1410;
// " already exists, Do you want to overwrite it?"
constexpr int kStringAlreadyExistsOverwrite = 1411;
// "The file "
constexpr int kStringTheFile = 1412;
// "ERROR: Cannot create a peak file for this wave file. The disk may be full, or the file ..."
constexpr int kStringNoPeakFileEntry = 1414;
// "ERROR: A file error occurred while performing the paste operation. The disk may be full or ..."
constexpr int kStringPasteFileError = 1415;
// "Do you want to save your editing session?\nSaving your editing session will allow you to ..."
constexpr int kStringAskSaveSession = 1417;
// "ERROR: An error occurred writing to the file during the Mute operation. "
constexpr int kStringMuteFailed = 1418;
// "ERROR: The Left and Right channel file names cannot be the same name. Please choose a ..."
constexpr int kStringSameChannelNames = 1419;
// "Are you sure you want to delete this playlist? This operation cannot be undone."
constexpr int kStringAskDeletePlaylist = 1420;
// "You must save any open file before performing this operation. "
constexpr int kStringSaveBeforeSplit = 1421;
// "This file is already open in another window. Please try a different file name, or close ..."
constexpr int kStringOpenElsewhere = 1442;
// "The file %1 already exists. Please choose a new directory or new basename for this chop ..."
constexpr int kStringChopPieceExists = 1444;
// "Please Wait. Copying destination file to source"
constexpr int kStringCopyingDestToSource = 1446;
// "Please Wait, Copying File"
constexpr int kStringCopyingFile = 1450;
// "An operation is already in progress, please wait till it completes and try again."
constexpr int kStringOperationInProgress = 1451;
// "ERROR: You already have a destination file"
constexpr int kStringDestinationAlreadyOpen = 1452;
// "ERROR: Could not find any CD Drives in the system. "
constexpr int kStringNoCdDrives = 1454;
// "ERROR: Could not open the CD drive. It might be in use by another program."
constexpr int kStringCannotOpenCdDrive = 1458;
// "ERROR: Could read the Disc Table of Contents"
constexpr int kStringNoToc = 1460;
// "The file you are trying to open contains a compressed wave format. Wavor cannot edit this ..."
constexpr int kStringAskConvertCompressed = 1462;
// "CDDB lookup failed. Could not get track information for this disc."
constexpr int kStringCddbLookupFailed = 1466;
// "ERROR: Could not get the list of CDDB servers. Check the CDDB server settings and the ..."
constexpr int kStringNoCddbServerList = 1468;
// "ERROR: Could not load the MP3 encoder library (libmp3lame). Check the settings on the MP3 ..."
constexpr int kStringMp3EncoderMissing = 1470;
// "Would you like to search your folders for playlists to import?\nClick Yes to do a recursive ..."
constexpr int kStringAskSearchPlaylists = 1471;
// "Please Wait. Adding files to the disc layout"
constexpr int kStringAddingLayoutFiles = 1472;
// "Please select a server from the list."
constexpr int kStringNoServerChosen = 1474;
// "No Tracks are selected. Please select a track to rip or choose Rip All Tracks"
constexpr int kStringNoRipTracks = 1478;
// "Opening the Video File"
constexpr int kStringOpeningVideo = 1480;
// "ERROR: Could not extract the audio from the Video file."
constexpr int kStringVideoExtractFailed = 1482;
// "A process is already running. Please stop all other processing before starting this operation."
constexpr int kStringProcessRunning = 1484;
// "Searching for Playlists"
constexpr int kStringSearchingPlaylists = 1489;
// "Please Wait - Saving source file"
constexpr int kStringSavingSource = 1490;
// "Choose a music folder to add to the library"
constexpr int kStringChooseMusicFolder = 1491;
// "ARE YOU SURE?\nThis operation will delete all temporary files created by Wavor during ..."
constexpr int kStringAskDeleteTempFiles = 1492;
// "Select music files to add to the library"
constexpr int kStringChooseMusicFiles = 1493;
// "Deleting temp files, please wait"
constexpr int kStringDeletingTempFiles = 1494;
// "Error Saving the spectrum file. Please check the path"
constexpr int kStringSaveSpectrumFailed = 1495;
// "This file has been broken up into %1 files because the length of the recording has ..."
constexpr int kStringRecordingSplit = 1499;
// "Recording to file %1"
constexpr int kStringRecordingTo = 1501;
// "ERROR: Could not start the rip. Make sure the drive is not in use by another program."
constexpr int kStringCannotStartRip = 1503;
// "A rip in already in progress."
constexpr int kStringRipRunning = 1505;
// "No track is selected. Select a track by clicking on the track list, then try again."
constexpr int kStringNoTrackSelected = 1507;
// "Duplicate Playlist Name"
constexpr int kStringDuplicatePlaylistName = 1508;
// "Play Tracks"
constexpr int kStringPlayTracks = 1509;
// "ERROR: Cannot generate a new temporary file name. This may be because your disk is full, ..."
constexpr int kStringNoTempName = 1511;
// "Total Time:"
constexpr int kStringTotalTime = 1513;
// "OVERWRITE WARNING!  Running this batch operation will overwrite all of your original ..."
constexpr int kStringBatchOverwriteWarning = 1518;
// "ERROR: Could not rename the file %1 to the file %2."
constexpr int kStringCouldNotRename = 1519;
// "ERROR: The source file and the destination files have the same name. Please choose a ..."
constexpr int kStringSameSourceAndDestination = 1520;
// "ERROR: Cannot convert this file to MP3 format because the source file is not 44.1kHz, ..."
constexpr int kStringMp3Needs44k16 = 1521;
// "Track#"
constexpr int kStringTrackNumber = 1958;
// "Track Type"
constexpr int kStringTrackType = 1962;
// "Library"
constexpr int kStringLibrary = 1963;
// "PlayLists"
constexpr int kStringPlaylists = 1964;
// "All Songs"
constexpr int kStringAllSongs = 1966;
// "Recently Added"
constexpr int kStringRecentlyAdded = 1967;
// "Search For Tunes"
constexpr int kStringSearchForTunes = 1968;
// "ERROR: Could not open the playlist to export. Try closing and restarting the OV Tunes Library"
constexpr int kStringPlaylistExportFailed = 1970;
// "ERROR: The file type is not supported."
constexpr int kStringFileTypeUnsupported = 32786;
// "This function will increase the gain of the DESTINATION wave file so that the peak ..."
constexpr int kStringAskNormalizeDestination = 32791;
// "This file already contains markers. Do you want to remove all existing markers before ..."
constexpr int kStringAskRemoveMarkers = 32795;
// "This function will increase the gain of the SOURCE wave file so that the Peak amplitude ..."
constexpr int kStringAskNormalizeSource = 32797;
// "The gain increase from this operation will be less than 0.2dB. Do you still want to ..."
constexpr int kStringAskSmallGain = 32800;
// "Caution!  The Pitch Change operation has changed the length of the destination ..."
constexpr int kStringPitchLengthChanged = 32802;
// "Do you want to save UNDO information for the operation? "
constexpr int kStringAskUndoForLarge = 32809;
// "ERROR: An error occurred writing to the file %1\nThe disk may be full or the file ..."
constexpr int kStringWriteError = 32815;
// "Error reading from the file %1\nPlease check that the filename is correct."
constexpr int kStringReadError = 32816;
// "Error seeking to a position in the file %1\nThe file may be corrupt."
constexpr int kStringSeekError = 32819;
// "Bad or unrecognized file type: %1"
constexpr int kStringBadFileType = 32834;
// "ERROR: Cannot load filter preset, please delete, then re-save this filter preset."
constexpr int kStringBadPreset = 32913;
// "ERROR: Cannot convert the AIFF file to a wave file."
constexpr int kStringAiffConvertFailed = 32915;
// "ERROR:  converting the MP3 file to a wave file"
constexpr int kStringMp3ConvertFailed = 32916;
// "ERROR: The selected section is too large to interpolate. Select a shorter section and try ..."
constexpr int kStringGapTooLarge = 32917;
// "ERROR: Cannot create the Reverse File, check amount of available disk space in the temp ..."
constexpr int kStringReverseFailed = 32918;
// "ERROR: Cannot create silence, check amount of available disk space in the temp folder."
constexpr int kStringSilenceFailed = 32919;
// "ERROR: Could not save data for Undo, Continue anyway?"
constexpr int kStringUndoSaveFailedAsk = 32920;
// "Select a file to audition"
constexpr int kStringSelectAuditionFile = 32921;
// "Wavor is not properly set up. The folder for temporary files does not exist.\nGo to the ..."
constexpr int kStringTempFolderMissing = 32922;
// "ERROR: File size mismatch. Cannot Seek to new position in the wave file."
constexpr int kStringCannotSeek = 32923;
// "ERROR: Copying wave file to clipboard"
constexpr int kStringClipboardCopyFailed = 32925;
// "ERROR: Cannot open the clipboard. It may be in use by another program."
constexpr int kStringClipboardBusy = 32926;
// "ERROR: Cannot seek to the specified position in the wave file. The file may be corrupt."
constexpr int kStringCannotSeekPosition = 32927;
// "ERROR: Cannot create the cuesheet file. Check the filename"
constexpr int kStringCannotCreateCueSheet = 32954;
// "Error Saving the source file with the specified name. The file may be in use or corrupt. ..."
constexpr int kStringSaveSourceFailed = 32961;
// "ERROR: Could not overwrite the file %1. The file may be in use or set as read only"
constexpr int kStringCannotReplace = 33002;
// "The selected range is empty. Select the part of the file to process and try again."
constexpr int kStringEmptyRange = 61901;
// "ERROR: The wave file %1 cannot grow past 4 GB. Nothing was added to it; record or save ..."
constexpr int kStringWaveTooLarge = 61902;
// "ERROR: Permission denied. You do not have the access rights to open this file, or the ..."
constexpr int kStringPermissionDenied = 61903;
// "ERROR: File not found. Check the name of the file and its folder."
constexpr int kStringFileNotFoundInFolder = 61904;
// "ERROR: Cannot write the peak file %1. The folder may be write protected or the disk full; ..."
constexpr int kStringPeakNotWritten = 61905;
// "ERROR: The file %1 is read-only. It can be played, filtered into another file or saved ..."
constexpr int kStringReadOnlyFile = 61940;
// "ERROR: The file %1 cannot be changed: its folder is read-only, so there is no room beside ..."
constexpr int kStringReadOnlyFolder = 61941;
// "ERROR: The source file %1 was closed while the filter was reading it. The run has stopped ..."
constexpr int kStringSourceClosed = 61942;
// "ERROR: The filter's output for %1 cannot be written in its folder: "
constexpr int kStringCannotCreateOutput = 61943;
// "ERROR: Could not copy %1 to %2: "
constexpr int kStringCouldNotCopy = 61944;
// "ERROR: The file %1 cannot be changed: it lies on a read-only file system. It can be ..."
constexpr int kStringReadOnlyMedium = 61945;
// "CD image file %1 (and its cue sheet)"
constexpr int kStringCdImageTarget = 62020;
// "%1 already exists.\nDo you want to replace it?"
constexpr int kStringAskReplaceFile = 62021;
// "Do you want to save the new file: the destination of %1, not yet saved?"
constexpr int kStringAskSaveTempDestination = 62050;
// "The folder of %1 cannot be written, so its markers cannot be kept beside it. Its markers ..."
constexpr int kStringPeaksInTempFolder = 61980;
// "%1 holds %2 as it was before edits that were saved into it (%3 MB). The editing session ..."
constexpr int kStringBackupOfSavedRecording = 61981;
// "ERROR: %1 was not saved. Its editing session %2 could not be written first, and that ..."
constexpr int kStringSessionNotSavedBeforeRender = 61986;
// "The edited file is empty: saving now writes a file with no audio over %1, which holds ..."
constexpr int kStringAskSaveEmptyOverAudio = 61987;
// "Image file…"
constexpr int kStringImageFileRow = 62090;
// "Image file %1"
constexpr int kStringImageFileTargetRow = 62091;
// "SUCCESS: The disc image has been written successfully to %1"
constexpr int kStringImageWritten = 62092;
// "A disc is being burned. Stop the burn and close?\n\nA disc whose burn was stopped may not ..."
constexpr int kStringAskStopBurnToClose = 62093;
// "The image file %1 cannot be written."
constexpr int kStringImageFileNotWritable = 62094;
// "No CD recorder was found: choose \"%1\" to burn a CD image."
constexpr int kStringNoCdRecorderChooseImage = 62095;
// "Choose a CD recorder or \"%1\"."
constexpr int kStringChooseCdTarget = 62096;
// "No disc recorder was found: choose \"%1\" to burn a disc image."
constexpr int kStringNoDiscRecorderChooseImage = 62097;
// "Choose a disc recorder or \"%1\"."
constexpr int kStringChooseDiscTarget = 62098;
// "Please enter a number between 0 and 20."
constexpr int kStringTrackGapRange = 62099;
// "Maximum Write Speed"
constexpr int kStringMaxWriteSpeedLabel = 62100;
// "Track Gap (seconds)"
constexpr int kStringTrackGapLabel = 62101;
// "CD Writers"
constexpr int kStringCdWritersLabel = 62102;
// "Space Used"
constexpr int kStringSpaceUsedLabel = 62103;
// "OV CD Burner"
constexpr int kStringCdBurnerCaption = 62104;
// "Converting files to REDBOOK Audio"
constexpr int kStringConvertingTracks = 62105;
// "Preparing CD Tracks"
constexpr int kStringPreparingCdTracks = 62106;
// "The CD Burner is not ready, Please Try the operation again"
constexpr int kStringCdBurnerNotReady = 62107;
// "Disc Burners:"
constexpr int kStringDiscBurnersLabel = 62108;
// "Disc Label:"
constexpr int kStringDiscLabelLabel = 62109;
// "Files:"
constexpr int kStringLayoutFilesLabel = 62110;
// "Folders:"
constexpr int kStringLayoutFoldersLabel = 62111;
// "%1, %2, %3 MB avail"
constexpr int kStringDiscSpaceAvailable = 62112;
// "The disc holds data, and the layout does not take in its session: the burn will overwrite ..."
constexpr int kStringAskBurnOverData = 62113;
// "Cancelling..."
constexpr int kStringCancellingBurn = 62114;
// "Burning cancelled!"
constexpr int kStringBurningCancelled = 62115;
// "Data Burner"
constexpr int kStringDataBurnerCaption = 62116;
// "Warning"
constexpr int kStringWarningCaption = 62117;
// "New session"
constexpr int kStringNewSessionRow = 62118;
// "Track %1"
constexpr int kStringSessionTrackRow = 62119;
// "Data"
constexpr int kStringDataTrackType = 62120;
// "Audio"
constexpr int kStringAudioTrackType = 62121;
// "Enter a name for the new folder"
constexpr int kStringNewFolderPrompt = 62122;
// "CD Burner"
constexpr int kStringCdBurnerTitle = 62123;
// "Data Disc Burner"
constexpr int kStringDataDiscBurnerTitle = 62124;
// "CD Burner Preferences"
constexpr int kStringCdBurnerPrefsTitle = 62125;
// "Data Burner Options"
constexpr int kStringDataBurnOptionsTitle = 62126;
// "Import Session"
constexpr int kStringImportSessionTitle = 62127;
// "New Folder Name"
constexpr int kStringNewFolderNameTitle = 62128;
// "ERROR: %1 cannot be opened: it is not a kind of file that Wavor opens."
constexpr int kStringNotAWavorFile = 62200;
// "The temp folder %1 is not used: it is not a folder that only you can write in (it may be a ..."
constexpr int kStringTempFolderNotUsed = 62215;
// "Array size does not match file size"
constexpr int kStringArraySizeMismatch = 62216;
// "Failed in SetPositions!  hr=0x%1 ..."
constexpr int kStringSetPositionsFailed = 62217;
// "Couldn't open the output file. ..."
constexpr int kStringCannotOpenOutputFile = 62218;
// "ERROR: The encoded file could not be put in place of %1: %2"
constexpr int kStringEncodedFileNotPlaced = 62219;
// "Error opening encoding stream (%1)"
constexpr int kStringEncodingStreamFailed = 62220;
// "ERROR: The encoder failed (%1)."
constexpr int kStringEncoderFailed = 62221;
// "The resulting file will be larger than 1000 lines, are you sure you want to do this?\n"
constexpr int kStringAskLongTextExport = 62222;
// "Error Saving captured audio data."
constexpr int kStringCaptureNotSaved = 62223;
// "FFmpeg Error Message"
constexpr int kStringFfmpegErrorCaption = 62224;
// "File exists"
constexpr int kStringFileExistsCaption = 62225;
// "Unknown error"
constexpr int kStringUnknownError = 62226;
// "ERROR: %1 was not written: %2"
constexpr int kStringPlaylistNotWritten = 62227;
// "ERROR: %1 is too large for a playlist."
constexpr int kStringPlaylistTooLarge = 62228;
// "Overwrite file"
constexpr int kStringOverwriteFileCaption = 62229;
// "ERROR: The encoder could not make %1. The ripped audio is kept in the file %2."
constexpr int kStringRipEncoderFailed = 62230;
// "Error %1 renaming %2, to %3, %4"
constexpr int kStringRenameFailedCode = 62231;
// "Do you Want to try Again?"
constexpr int kStringAskTryAgain = 62232;
// "The editing session could not be saved to %1 (%2). Your edits are kept until the file is ..."
constexpr int kStringSessionNotSaved = 62233;
// "The original file you were editing is now called %1"
constexpr int kStringOriginalRenamed = 62234;
// "The file name %1 holds the character \". A file name typed here cannot hold it: please ..."
constexpr int kStringQuoteInFileName = 62235;
// " is not available yet."
constexpr int kStringNotAvailableYet = 62236;
// "Are You Sure?  Click Yes to delete all recent edits, up to and including this one: %1"
constexpr int kStringAskDeleteRecentEdits = 62237;
// "The markers could not be saved in the peak file of \"%1\" (the file or its folder may be ..."
constexpr int kStringMarkersNotSaved = 62238;
// "Error restoring cut wavefile, source may be corrupt"
constexpr int kStringCutRestoreFailed = 62239;
// "Undo"
constexpr int kStringUndoCaption = 62240;
// "The file: %1 was made by the program and has not been saved yet, Do you want to save it?"
constexpr int kStringAskSaveMadeFile = 62241;
// "Chopping file: %1"
constexpr int kStringChoppingFile = 62242;
// "Opening file: %1"
constexpr int kStringOpeningFile = 62243;
// "Done"
constexpr int kStringDone = 62244;
// "The CD block size must be above 0 (setting \"CDBlockSize\")."
constexpr int kStringCdBlockSizeZero = 62245;
// "Please Wait Peak detecting file %1"
constexpr int kStringPeakDetectingFile = 62246;
// "ERROR: The file could not be converted to the chosen format. %1 was not changed."
constexpr int kStringConversionFailed = 62247;
// "Save Spectrum"
constexpr int kStringSaveSpectrumCaption = 62248;
// "Please select a format for this Codec"
constexpr int kStringSelectCodecFormat = 62249;
// "Please enter a number between 0 and 3600."
constexpr int kStringSilenceLengthRange = 62250;
// "This file has no markers to label."
constexpr int kStringNoMarkersToLabel = 62251;
// "There is no marker %1: the markers are numbered 0 to %2."
constexpr int kStringNoSuchMarker = 62252;
// "Please enter an integer between 0 and 1000."
constexpr int kStringMarkerNumberRange = 62253;
// "Please enter a number."
constexpr int kStringEnterNumber = 62254;
// "Please enter a number between %1 and %2."
constexpr int kStringNumberRange = 62255;
// "The tags could not be written to %1."
constexpr int kStringTagsNotWritten = 62256;
// "Please enter a destination file name."
constexpr int kStringEnterDestination = 62257;
// "ERROR: The file %1 could not be found."
constexpr int kStringFileNotFoundNamed = 62258;
// "Please select a Codec (compression type) first"
constexpr int kStringSelectCodec = 62259;
// "Error saving playlist"
constexpr int kStringPlaylistSaveError = 62260;
// "Delete Playlist"
constexpr int kStringDeletePlaylistCaption = 62261;
// "OV Tunes Save"
constexpr int kStringTuneDbSaveCaption = 62262;
// "Search For Playlist?"
constexpr int kStringSearchPlaylistCaption = 62263;
// "Error Saving the playlist: %1"
constexpr int kStringPlaylistSaveErrorNamed = 62264;
// "Name cannot be blank"
constexpr int kStringNameBlank = 62265;
// "Please enter an integer between 0 and %1."
constexpr int kStringDiscNumberRange = 62266;
// "Enter a name"
constexpr int kStringEnterName = 62267;
// "Added %1 files to the database."
constexpr int kStringFilesAddedToDb = 62268;
// "OV Tune Library"
constexpr int kStringTuneLibraryCaption = 62269;
// "No Missing Audio Files"
constexpr int kStringNoMissingFilesCaption = 62270;
// "Missing Audio Files"
constexpr int kStringMissingFilesCaption = 62271;
// "Overwrite Preset"
constexpr int kStringOverwritePresetCaption = 62272;
// "A chain holds at most %1 filters. Delete a filter before adding another."
constexpr int kStringChainFull = 62273;
// "Please enter an integer between %1 and %2."
constexpr int kStringIntegerRange = 62274;
// "File Replace"
constexpr int kStringFileReplaceCaption = 62275;
// "Close File"
constexpr int kStringCloseFileCaption = 62276;
// "Error"
constexpr int kStringErrorCaption = 62277;
// "ERROR: %1 could not be written: %2."
constexpr int kStringBatchTargetNotWritten = 62278;
// "No silent passages were found: nothing stayed below %1 dB for %2 seconds. Try a higher ..."
constexpr int kStringNoSilenceFound = 62279;
// "Every plug-in in the list is switched off, so there is nothing to run. Tick the plug-ins ..."
constexpr int kStringAllPluginsOff = 62280;
// "The plug-in list is empty, so there is nothing to run. Add a plug-in first."
constexpr int kStringPluginListEmpty = 62281;
// "Filtering"
constexpr int kStringFiltering = 62282;
// "Select an row in the list first"
constexpr int kStringSelectRowFirst = 62283;
// "No Selection"
constexpr int kStringNoSelectionCaption = 62284;
// "No web browser could be started to open %1.\nOpen the address in a browser of your choice."
constexpr int kStringNoBrowser = 62285;
// "ERROR: Wavor could not convert the compressed wave file %1"
constexpr int kStringCompressedWaveNotConverted = 62286;
// "These files are in use by an open window or the clipboard and were not deleted:\n%1"
constexpr int kStringFilesInUse = 62287;
// "ERROR: The settings could not be saved in %1: %2\nChanges to the settings are lost until ..."
constexpr int kStringSettingsNotSaved = 62288;
// "File Error"
constexpr int kStringFileErrorCaption = 62289;
// "File Move Error"
constexpr int kStringFileMoveErrorCaption = 62290;
// "The Default Settings cannot be deleted."
constexpr int kStringDefaultPresetNotDeletable = 62291;
// "The Preset  %1  was not found"
constexpr int kStringPresetNotFound = 62292;
// "Delete Setting"
constexpr int kStringDeleteSettingCaption = 62293;
// "Delete Preset"
constexpr int kStringDeletePresetCaption = 62294;
// "Please enter a name to save these settings with."
constexpr int kStringEnterPresetName = 62295;
// "The preset \"%1 \" already exists. Do you want to overwrite it?"
constexpr int kStringAskOverwriteSetting = 62296;
// "Setting Exists"
constexpr int kStringSettingExistsCaption = 62297;
// "ERROR: Cannot save the preset file %1. The preset folder or the file may be write protected."
constexpr int kStringCannotSavePresetFile = 62298;
// "ERROR: Cannot delete the preset file %1. The preset folder may be write protected."
constexpr int kStringCannotDeletePresetFile = 62299;
// "The timed recording into %1 did not start: the Record File window holds a recording. Save ..."
constexpr int kStringTakeInRecordWindow = 62300;
// "Could not move the temporary recording file to the new name. Check that its folder can be ..."
constexpr int kStringTakeNotMoved = 62301;
// "Save File"
constexpr int kStringSaveFileCaption = 62302;
// "Stretch & Squish: these settings give no output. The stretch factor must be above zero, and ..."
constexpr int kStringStretchRefused = 62303;
// "Can't get CD handle"
constexpr int kStringNoCdHandle = 62304;
// "Error reading TOC"
constexpr int kStringTocReadError = 62305;
// "NewTrackBuf error"
constexpr int kStringTrackBufferError = 62306;
// "File Creation Error"
constexpr int kStringFileCreationError = 62307;
// "\nThis is a file not a directory."
constexpr int kStringNotAFolder = 62308;
// "\nThis folder does not exist.\n\nDo you want to create it?"
constexpr int kStringAskCreateMissingFolder = 62309;
// "The earlier file %1 is unchanged."
constexpr int kStringEarlierFileUnchanged = 62310;
// "That did not work. The program returned an exit code of %1"
constexpr int kStringEncoderExitCode = 62311;
// "The destination file already exists, do you want to overwrite "
constexpr int kStringAskOverwriteDestination = 62312;
// "The operation failed on this file."
constexpr int kStringBatchFileFailed = 62313;
// "%1\n\n%2\n%3\n\n%4 of %5 files were done."
constexpr int kStringBatchStoppedReport = 62314;
// "The editing session of %1 cannot be recovered: some of its files are missing, and %1 was ..."
constexpr int kStringSessionNotRecoverable = 62315;
// " The file as it was before these edits is kept as %1."
constexpr int kStringSessionBackupKept = 62316;
// "\n\nClick OK to open the file as it is now, or Cancel to open nothing and leave the session ..."
constexpr int kStringSessionOpenAsIs = 62317;
// "File not saved"
constexpr int kStringFileNotSaved = 62318;
// "ERROR: Could not create the new file %1. File not saved"
constexpr int kStringCannotCreateNewFile = 62319;
// "Cut size does not match file size"
constexpr int kStringCutSizeMismatch = 62320;
// "Could not allocate buffer memory"
constexpr int kStringNoBufferMemory = 62321;
// "ERROR %1 occurred trying to copy file %2 to %3; System error string = %4"
constexpr int kStringCopyErrorCode = 62322;
// "Create() failed, exception %1, status %2, text '%3'\r\n"
constexpr int kStringCreateException = 62323;
// "\r\n\r\nCreateEx() failed, exception %1, status %2, text '%3'\r\n"
constexpr int kStringCreateExException = 62324;
// "CreateExEx() failed, exception %1, status %2, text '%3'\r\n"
constexpr int kStringCreateExExException = 62325;
// "TestUnitReady() failed, exception %1, status %2, text '%3'"
constexpr int kStringTestUnitReadyException = 62326;
// "OK!\r\nGetting BUP (Buffer Underrun Protection) support... "
constexpr int kStringGettingBupSupport = 62327;
// "GetBUP() failed, exception %1, status %2, text '%3'\r\n"
constexpr int kStringGetBupException = 62328;
// "OK!\r\nBUP (Buffer Underrun Protection) Enabled: %1, Supported: %2\r\n"
constexpr int kStringBupState = 62329;
// "WARNING! SetSpeeds() failed, exception %1, status %2, text '%3'\r\n"
constexpr int kStringSetSpeedsException = 62330;
// "\r\n\r\nWARNING! ReadATIP() failed, exception %1, status %2, text '%3'\r\n"
constexpr int kStringReadAtipException = 62331;
// "OK!\r\nTrack blank: %1, NWA valid: %2, free LBs %3, NWA %4, track number %5\r\n"
constexpr int kStringTrackInfoLine = 62332;
// "\r\nWriting the stuff to the CD/DVD disc >>>\r\n"
constexpr int kStringWritingToDisc = 62333;
// "\r\nProcessing file <%1>, %2 file from %3 file(s) total\r\n"
constexpr int kStringProcessingFile = 62334;
// "\r\nSetCDTextItem(%1) failed, exception %2, status %3, text '%4'"
constexpr int kStringSetCdTextItemException = 62335;
// "\r\n\r\nDiscAtOnceRawPWFromFile() failed, exception %1, status %2, text '%3'\r\n"
constexpr int kStringDiscAtOnceRawPwException = 62336;
// "\r\n\r\nSessionAtOnce() failed, exception %1, status %2, text '%3'\r\n"
constexpr int kStringSessionAtOnceException = 62337;
// "\r\n\r\nTrackAtOnceFromFile() failed, exception %1, status %2, text '%3'\r\n"
constexpr int kStringTrackAtOnceException = 62338;
// "Yes"
constexpr int kStringYes = 62339;
// "No"
constexpr int kStringNo = 62340;
// "ERROR: This file cannot be written (it is read-only): its tags cannot be changed."
constexpr int kStringTrackFileNotWritable = 62760;
// "The journal of kept editing sessions, %1, could not be written (%2). The session %3 is ..."
constexpr int kStringSessionJournalNotWritten = 62461;
// "Some of these temporary files hold audio that may be saved nowhere else (recordings, ..."
constexpr int kStringAskDeleteUserTempFiles = 62462;
// "%1 could not be saved as %2. The file stays where it is."
constexpr int kStringRecoveredNotSaved = 62463;
// "Recording"
constexpr int kStringTempKindTake = 62464;
// "Unsaved result of a filter run or a generator"
constexpr int kStringTempKindDestination = 62465;
// "Edit of a kept editing session"
constexpr int kStringTempKindSessionAudio = 62466;
// "Temporary file"
constexpr int kStringTempKindOther = 62467;
// "%1 will be deleted, and its audio with it: it is saved nowhere else. Discard it?"
constexpr int kStringAskDiscardRecovered = 62468;
// "Are you sure you want to delete the following file:\n "
constexpr int kStringAskDeleteFile = 62478;
// "%1 is open in a window: it is not moved or deleted here. Its window asks what to do with i ..."
constexpr int kStringRecoveredFileOpen = 62479;
// "%1 is saved, but its markers could not be saved in its peak file %2 (%3). A peak file ..."
constexpr int kStringRenderMarkersNotSaved = 62480;
// "Unknown"
constexpr int kStringTempKindUnknown = 62490;
// "The record of this program's temporary files in %1 could not be written (%2). Should ..."
constexpr int kStringTempRecordNotWritten = 62491;
